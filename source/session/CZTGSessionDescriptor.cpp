/*
 * Copies one trading session's texts into strings it owns, turning null into empty text first
 * because std::string must not be built from null.
 */
#include "session/CZTGSessionDescriptor.h"

namespace ztg {
namespace {
std::string textOf(const char *text) { return text ? text : ""; }
} // namespace

CZTGSessionDescriptor::CZTGSessionDescriptor(const char *id, const char *name, const char *description,
                                             bool pinRequired)
    : m_id(textOf(id)), m_name(textOf(name)), m_description(textOf(description)), m_pinRequired(pinRequired)
{
}

} // namespace ztg
