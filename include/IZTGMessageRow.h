#pragma once
// A row of the Messages table: one mail message between the server and the user.
// IZTGMessageTableRow is the row as the session's Messages table holds it; a host passes
// one to IZTGRequestFactory::createSendMailRequest.
// Ownership: rows are reference counted; getters that return texts return the row's own
// texts, valid while the caller holds the row. A row is not changed once handed out, so
// any thread may read it.
#include "IAddRef.h"

class ZTG_API IZTGMessageRow : public IAddRef
{
public:
    IZTGMessageRow(const IZTGMessageRow &);
    IZTGMessageRow(IZTGMessageRow &&);
    IZTGMessageRow &operator=(const IZTGMessageRow &);
    IZTGMessageRow &operator=(IZTGMessageRow &&);
    ~IZTGMessageRow() override;

    virtual const char *getMsgID() = 0;
    virtual const char *getText() = 0;
    virtual const char *getFrom() = 0;
    virtual const char *getType() = 0;
    virtual const char *getFeature() = 0;
    virtual const char *getSubject() = 0;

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
