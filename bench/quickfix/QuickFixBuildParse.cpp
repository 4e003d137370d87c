#include "QuickFixBuildParse.h"

#include <quickfix/Group.h>
#include <quickfix/Message.h>

namespace {
std::string fieldValue(int i) { return "value-" + std::to_string(i * 7919); }
} // namespace

size_t quickFixBuildParse(int fields, int groups)
{
    FIX::Message message;
    message.getHeader().setField(FIX::BeginString("FIX.4.4"));
    message.getHeader().setField(FIX::MsgType("U1"));
    for (int i = 0; i < fields - 1; ++i)
        message.setField(FIX::StringField(9100 + i, fieldValue(i)));
    for (int g = 0; g < groups; ++g) {
        FIX::Group param(9011, 9012);
        param.setField(FIX::StringField(9012, "Param" + std::to_string(g)));
        param.setField(FIX::StringField(9013, fieldValue(g)));
        message.addGroup(param);
    }
    const std::string text = message.toString();
    FIX::Message parsed;
    parsed.setString(text, false);
    return text.size() + static_cast<size_t>(parsed.totalFields() > 0 ? 0 : 1);
}
