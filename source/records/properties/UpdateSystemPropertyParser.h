#pragma once
// The parser of pushed "PARAM" rows: position 0 names the property, position 4 holds its
// new value (positions after the code and kind columns), which goes to
// TradeDesk::onSystemPropertyChanged. Row 0 is the header; other positions are ignored,
// and a row without position 4 changes nothing. Adds no row to any reader.
//
// The trade desk is not owned: the caller keeps it alive for the parse. One thread.
#include "protocols/desk/TradeDesk.h"

#include <string>

namespace ztg {

class UpdateSystemPropertyParser
{
public:
    static constexpr const char *kTableCode = "PARAM";

    explicit UpdateSystemPropertyParser(TradeDesk *tradeDesk) : m_tradeDesk(tradeDesk) {}

    bool onBegin() { return true; }
    void onEnd() {}
    bool onRowBegin(int row);
    bool onRowEnd(int) { return true; }
    bool onField(int row, int column, const char *text);

private:
    TradeDesk *m_tradeDesk;
    std::string m_name;
};

} // namespace ztg
