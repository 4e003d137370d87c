/*
 * Adapts one message record to the message interface: access by column number comes from RowBase,
 * while the typed getters here read the record directly, without a lookup of the column list.
 */
#pragma once
// A message row: a MessageData, whose Text the message parsers store decoded.
#include "IZTGMessageRow.h"
#include "records/rows/MessageData.h"
#include "records/rows/RowBase.h"

#include <memory>

namespace ztg {

class MessageRow final : public RowBase<IZTGMessageTableRow, MessageData, Messages>
{
public:
    explicit MessageRow(bool readerRow) : RowBase(readerRow) {}
    MessageRow(std::unique_ptr<MessageData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    // A text of up to seven characters is returned as a pointer into the row itself, so it must
    // not be used after the row is gone.
    const char *getMsgID() override { return data().MsgID.c_str(); }
    DATE getTime() override { return readCell(data().Time); }
    const char *getFrom() override { return data().From.c_str(); }
    const char *getType() override { return data().Type.c_str(); }
    const char *getFeature() override { return data().Feature.c_str(); }
    const char *getText() override { return data().Text.c_str(); }
    const char *getSubject() override { return data().Subject.c_str(); }
    bool getHTMLFragmentFlag() override { return readCell(data().HTMLFragmentFlag); }
};

} // namespace ztg
