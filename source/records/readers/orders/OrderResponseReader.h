#pragma once
// OrderResponseReader: the answer to an order command, the order id and the dealer
// intervention flag of its row 1 ("" and false when the command failed). Filled once by
// OrderResponseProcessor on the factory caller's thread, then read-only: any thread.
#include "IZTGOrderResponseReaders.h"
#include "common/ThreadSafeAddRef.h"
#include "records/readers/orders/ACommandResponseProcessor.h"

#include <string>

namespace ztg {

class OrderResponseReader final : public TThreadSafeAddRefImpl<IZTGOrderResponseReader>
{
public:
    const char *getOrderID() override { return m_orderId.c_str(); }
    bool isDealerIntervention() override { return m_dealerIntervention; }

    void setOrderID(const char *orderId) { m_orderId = orderId ? orderId : ""; }
    void setDealerIntervention(bool flag) { m_dealerIntervention = flag; }

private:
    ~OrderResponseReader() override = default;

    std::string m_orderId;
    bool m_dealerIntervention = false;
};

/// Row 1 of a successful answer (status code 0): column 0 the order id, column 1 exactly
/// "Y" when a dealer must intervene. The reader is not owned and outlives the run.
class OrderResponseProcessor final : public ACommandResponseProcessor
{
public:
    explicit OrderResponseProcessor(OrderResponseReader *reader) : m_reader(reader) {}

    bool onField(int row, int column, const char *text) override;

private:
    OrderResponseReader *const m_reader;
};

} // namespace ztg
