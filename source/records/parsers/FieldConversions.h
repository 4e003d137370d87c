#pragma once
// How a field of a QEL result set becomes a record field. Every conversion reads the
// leading part of a NUL-terminated text and never fails:
//  - number: decimal text in the "C" locale whatever the host's locale; no number gives 0;
//  - integer: decimal, clamped to 32 bits; no digits give 0;
//  - date: an all-digit timestamp (parseDigitTimestamp), anything else 0;
//  - flag: true when the text begins with "Y".
// asText<&Record::Field> and its siblings store one converted field; column layouts list
// them. Pure: any thread.
#include <cstdint>

namespace ztg {

double fieldToNumber(const char *text);
int32_t fieldToInteger(const char *text);
double fieldToDate(const char *text);
inline bool fieldToFlag(const char *text) { return text && text[0] == 'Y'; }

template <class Member>
struct MemberTraits;
template <class Class_, class Type>
struct MemberTraits<Type Class_::*>
{
    using Class = Class_;
};
/// The record type of a pointer to a data member.
template <auto Member>
using RecordOf = typename MemberTraits<decltype(Member)>::Class;

template <auto Member>
void asText(RecordOf<Member> &record, const char *text)
{
    record.*Member = text;
}
template <auto Member>
void asNumber(RecordOf<Member> &record, const char *text)
{
    record.*Member = fieldToNumber(text);
}
template <auto Member>
void asInteger(RecordOf<Member> &record, const char *text)
{
    record.*Member = fieldToInteger(text);
}
template <auto Member>
void asDate(RecordOf<Member> &record, const char *text)
{
    record.*Member = fieldToDate(text);
}
template <auto Member>
void asFlag(RecordOf<Member> &record, const char *text)
{
    record.*Member = fieldToFlag(text);
}

} // namespace ztg
