#include "QuickFixBuildParse.h"

#include <quickfix/DataDictionary.h>
#include <quickfix/Group.h>
#include <quickfix/Message.h>

namespace {

constexpr int kGroupTag = 9011;
constexpr int kNameTag = 9012;
constexpr int kValueTag = 9013;

std::string fieldValue(int i) { return "value-" + std::to_string(i * 7919); }

const FIX::DataDictionary &dictionary(int fields)
{
    static FIX::DataDictionary dd = [fields] {
        FIX::DataDictionary d;
        d.setVersion("FIX.4.4");
        d.addMsgType("U1");
        for (int i = 0; i < fields - 1; ++i) {
            d.addField(9100 + i);
            d.addMsgField("U1", 9100 + i);
        }
        FIX::DataDictionary group;
        group.addField(kNameTag);
        group.addField(kValueTag);
        d.addField(kGroupTag);
        d.addMsgField("U1", kGroupTag);
        d.addGroup("U1", kGroupTag, kNameTag, group);
        return d;
    }();
    return dd;
}

} // namespace

size_t quickFixBuildParse(int fields, int groups, bool withGroups)
{
    FIX::Message message;
    message.getHeader().setField(FIX::BeginString("FIX.4.4"));
    message.getHeader().setField(FIX::MsgType("U1"));
    for (int i = 0; i < fields - 1; ++i)
        message.setField(FIX::StringField(9100 + i, fieldValue(i)));
    for (int g = 0; g < groups; ++g) {
        FIX::Group param(kGroupTag, kNameTag);
        param.setField(FIX::StringField(kNameTag, "Param" + std::to_string(g)));
        param.setField(FIX::StringField(kValueTag, fieldValue(g)));
        message.addGroup(param);
    }
    const std::string text = message.toString();
    FIX::Message parsed;
    if (withGroups)
        parsed.setString(text, false, &dictionary(fields));
    else
        parsed.setString(text, false);
    return text.size() + static_cast<size_t>(parsed.groupCount(kGroupTag) == (withGroups ? groups : 0) ? 0 : 1000000);
}
