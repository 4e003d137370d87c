/*
 * Builds a message with the plain fields first and the group entries after them, serialises it and
 * parses the text into a second message. Both public overloads run the same template and differ in
 * where the texts come from. The dictionary is needed for parsing alone, to tell group entries
 * from plain fields.
 */
#include "QuickFixBuildParse.h"

#include <quickfix/DataDictionary.h>
#include <quickfix/Group.h>
#include <quickfix/Message.h>

namespace {

constexpr int kGroupTag = 9011;
constexpr int kNameTag = 9012;
constexpr int kValueTag = 9013;

const FIX::DataDictionary &dictionary(int fields)
{
    static FIX::DataDictionary dd = [fields] {
        FIX::DataDictionary d;
        d.setVersion("FIX.4.4");
        d.addMsgType("U1");
        // The repeating group counts as one of the fields, so 20 fields means 19 plain ones and
        // the group.
        for (int i = 0; i < fields - 1; ++i) {
            d.addField(codec_texts::kFirstTag + i);
            d.addMsgField("U1", codec_texts::kFirstTag + i);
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

template <class Texts> size_t buildParse(const Texts &texts, int fields, int groups, bool withGroups)
{
    FIX::Message message;
    message.getHeader().setField(FIX::BeginString("FIX.4.4"));
    message.getHeader().setField(FIX::MsgType("U1"));
    for (int i = 0; i < fields - 1; ++i)
        message.setField(FIX::StringField(codec_texts::kFirstTag + i, texts.value(i)));
    for (int g = 0; g < groups; ++g) {
        FIX::Group param(kGroupTag, kNameTag);
        param.setField(FIX::StringField(kNameTag, texts.paramName(g)));
        param.setField(FIX::StringField(kValueTag, texts.value(g)));
        message.addGroup(param);
    }
    const std::string text = message.toString();
    FIX::Message parsed;
    if (withGroups)
        parsed.setString(text, false, &dictionary(fields));
    else
        parsed.setString(text, false);
    // A wrong group count adds 1,000,000 to the size, so a failed parse shows in the result. A
    // flat parse is expected to find 0 groups.
    return text.size() + static_cast<size_t>(static_cast<int>(parsed.groupCount(kGroupTag)) == (withGroups ? groups : 0) ? 0 : 1000000);
}

} // namespace

size_t quickFixBuildParse(int fields, int groups, bool withGroups)
{
    return buildParse(codec_texts::Made(), fields, groups, withGroups);
}

size_t quickFixBuildParse(const codec_texts::Table &texts, int fields, int groups)
{
    return buildParse(texts, fields, groups, true);
}
