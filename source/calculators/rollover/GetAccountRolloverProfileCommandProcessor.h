#pragma once
// The parse of a rollover-profile answer (command 164): row 0 is the status row; each
// later row gives (profile id, offer id, sell fraction, buy fraction, a text not used).
// Every row starts empty: a short row gives empty texts and 0 for its missing columns.
// Lives for one tokenizer run, on that run's thread.
#include "records/readers/orders/ACommandResponseProcessor.h"

#include <functional>
#include <string>

namespace ztg {

struct RolloverProfileRow
{
    std::string profileId;
    std::string offerId;
    double sellFraction = 0;
    double buyFraction = 0;
    std::string text;
};

class GetAccountRolloverProfileCommandProcessor final : public ACommandResponseProcessor
{
public:
    using RowListener = std::function<void(const RolloverProfileRow &)>;
    explicit GetAccountRolloverProfileCommandProcessor(RowListener listener) : m_listener(std::move(listener)) {}

    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;

private:
    const RowListener m_listener;
    RolloverProfileRow m_row;
};

} // namespace ztg
