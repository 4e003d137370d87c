#pragma once
// Reads a system-properties document: every "Prop" element (name compared exactly) with
// a "name" and a "value" attribute (names compared without regard to letter case, the
// first of each counts) appends the pair to the target, duplicates kept. The root
// "SysConfigMsg" and every other element add nothing.
// Lives on the stack of one parse; the target is not owned.
#include "common/xml/IXmlParserHandler.h"
#include "protocols/desk/SystemPropertyPairs.h"

namespace ztg {

class CommandSAXParser final : public IXmlParserHandler
{
public:
    explicit CommandSAXParser(SystemPropertyPairs &target) : m_target(target) {}

    void startElement(const char *name, const char **attributes) override;

private:
    SystemPropertyPairs &m_target;
};

} // namespace ztg
