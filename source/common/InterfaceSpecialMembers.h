#pragma once
// Defines an exported interface's special members out of line, so that libztg.so exports
// them with the interface's vtable and type information. Interfaces have no data: the
// copies copy nothing. Used once per interface, in a .cpp of the interface's family.
#define ZTG_INTERFACE_SPECIAL_MEMBERS(I)                                                                               \
    I::I() = default;                                                                                                  \
    I::I(const I &) = default;                                                                                         \
    I::I(I &&) = default;                                                                                              \
    I &I::operator=(const I &) = default;                                                                              \
    I &I::operator=(I &&) = default;                                                                                   \
    I::~I() = default;
