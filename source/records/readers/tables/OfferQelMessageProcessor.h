#pragma once
// OfferQelMessageProcessor: reads the offers of a pushed update message into an offers
// reader: "OFFER" rows of any kind become offer rows (dropped without an instrument),
// "INSTRMT" rows offer rows carrying the instrument's fields; rows of other tables and
// the header are skipped. Lives for one tokenizer run, on that run's thread; the reader
// and the factory are not owned and outlive it.
#include "records/instruments/OfferRowFactory.h"
#include "records/parsers/RowSink.h"
#include "records/resultsets/ITokenizerCallback.h"

#include <boost/unordered_map.hpp>

#include <memory>
#include <string>

namespace ztg {

class OfferQelMessageProcessor final : public ITokenizerCallback
{
public:
    OfferQelMessageProcessor(RowSink<OfferRow> *reader, const OfferRowFactory *factory,
                             const std::string &nonChangedValue);

    bool onBegin() override { return true; }
    void onEnd() override {}
    bool onRowBegin(int row) override;
    bool onField(int row, int column, const char *text) override;
    bool onRowEnd(int row) override;

private:
    boost::unordered_map<std::string, std::unique_ptr<ITokenizerCallback>> m_parsers;
    ITokenizerCallback *m_current = nullptr;
};

} // namespace ztg
