#pragma once
// The handlers of the "RTMP2" documents. Element names match without regard to letter
// case ("Instruments", "Offers", "Accounts"), except "SystemRules", which must match
// exactly; attribute names match without regard to letter case, and the first attribute
// of a name counts. Each record element is one record, wherever it stands.
// Handlers live on the stack of one parse; their targets are not owned (the instruments
// parser holds one reference on its table).
#include "common/Ref.h"
#include "common/xml/IXmlParserHandler.h"
#include "protocols/desk/InstrumentsTable.h"
#include "protocols/desk/SystemPropertyPairs.h"
#include "protocols/desk/XmlRecords.h"

namespace ztg::RTMP2XML {

/// Every "Instruments" element is merged into the instruments table.
class InstrumentsParser final : public IXmlParserHandler
{
public:
    explicit InstrumentsParser(InstrumentsTable *instrumentsTable)
        : m_instrumentsTable(Ref<InstrumentsTable>::share(instrumentsTable))
    {
    }
    void startElement(const char *name, const char **attributes) override;

private:
    const Ref<InstrumentsTable> m_instrumentsTable;
};

/// Every "Offers" element goes to the target. Its "Bid" and "Ask" are final prices.
class OffersParser final : public IXmlParserHandler
{
public:
    explicit OffersParser(OfferRecordTarget &target) : m_target(target) {}
    void startElement(const char *name, const char **attributes) override;

private:
    OfferRecordTarget &m_target;
};

/// Every "Accounts" element goes to the target.
class AccountsParser final : public IXmlParserHandler
{
public:
    explicit AccountsParser(AccountRecordTarget &target) : m_target(target) {}
    void startElement(const char *name, const char **attributes) override;

private:
    AccountRecordTarget &m_target;
};

/// Every "SystemRules" element with both a "name" and a "value" attribute appends the
/// pair, duplicates kept.
class SystemPropertiesParser final : public IXmlParserHandler
{
public:
    explicit SystemPropertiesParser(SystemPropertyPairs &target) : m_target(target) {}
    void startElement(const char *name, const char **attributes) override;

private:
    SystemPropertyPairs &m_target;
};

} // namespace ztg::RTMP2XML
