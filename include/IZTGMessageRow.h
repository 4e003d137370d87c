#pragma once
// A row of the Messages table: one mail message between the server and the user. Text
// is the message body with the server's wrappers removed; HTMLFragmentFlag says whether
// it was sent as an HTML fragment. IZTGMessageTableRow is the row as the session's
// Messages table holds it; a host passes one to IZTGRequestFactory::createSendMailRequest.
// Ownership: rows are reference counted; getters that return texts return the row's own
// texts (never null), valid while the caller holds the row. A row is not changed once
// handed out, so any thread may read it.
#include "IZTGRow.h"

class ZTG_API IZTGMessageRow : public IZTGRow
{
public:
    IZTGMessageRow(const IZTGMessageRow &);
    IZTGMessageRow(IZTGMessageRow &&);
    IZTGMessageRow &operator=(const IZTGMessageRow &);
    IZTGMessageRow &operator=(IZTGMessageRow &&);
    ~IZTGMessageRow() override;

    virtual const char *getMsgID() = 0;
    virtual DATE getTime() = 0;
    virtual const char *getFrom() = 0;
    virtual const char *getType() = 0;
    virtual const char *getFeature() = 0;
    virtual const char *getText() = 0;
    virtual const char *getSubject() = 0;
    virtual bool getHTMLFragmentFlag() = 0;

protected:
    IZTGMessageRow();
};

class ZTG_API IZTGMessageTableRow : public IZTGMessageRow
{
public:
    IZTGMessageTableRow(const IZTGMessageTableRow &);
    IZTGMessageTableRow(IZTGMessageTableRow &&);
    IZTGMessageTableRow &operator=(const IZTGMessageTableRow &);
    IZTGMessageTableRow &operator=(IZTGMessageTableRow &&);
    ~IZTGMessageTableRow() override;

protected:
    IZTGMessageTableRow();
};
