// Encoding and decoding a typical request (20 fields and a list of 10 parameter groups)
// with the transport's frame codec, beside QuickFIX building and parsing the equivalent
// FIX message. The headline pairs like with like: "codec" builds, encodes and decodes the
// message on our side and builds, serialises and parses it (with a data dictionary that
// knows the repeating group) on QuickFIX's, in interleaved rounds, with the ratio's range.
// It makes the request's texts while it builds, on both sides (ours makes its tags' texts
// too, where QuickFIX's are numbers); "codec-table" is the same pairing with every text
// read from a table made beforehand, as a caller that holds its values and has its tags
// as constants builds.
// The single runs stay beside it, labelled: encode + decode of a message built once,
// build alone, encode alone, decode alone (with the heap a decoded message holds, per byte
// of its frame), and QuickFIX parsing flat (a lighter job than ours).
#include "transport/BlockCache.h"
#include "transport/FrameCodec.h"
#include "transport/IFixDefs.h"

#include <benchmark/benchmark.h>

#include "ComparisonReporter.h"
#include "HeapCounting.h"
#include "QuickFixBuildParse.h"

#include <string>

namespace {

using namespace ztg::transport;

constexpr int kFields = 20;
constexpr int kGroups = 10;

const codec_texts::Table &textTable()
{
    static const codec_texts::Table table(kFields, kGroups);
    return table;
}

template <class Texts = codec_texts::Made> FieldGroup buildRequest(const Texts &texts = Texts())
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    for (int i = 0; i < kFields - 1; ++i)
        message.setString(texts.tag(i).c_str(), texts.value(i).c_str());
    auto params = std::make_unique<FieldGroupList>();
    for (int g = 0; g < kGroups; ++g) {
        FieldGroup &param = params->appendGroup();
        param.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, texts.paramName(g).c_str());
        param.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, texts.value(g).c_str());
    }
    message.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, std::move(params));
    return message;
}

void decode(const std::string &bytes, const SessionId &sessionId, FieldGroup &decoded)
{
    FrameKind kind;
    size_t consumed;
    std::string error;
    decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kDefaultMaxFrameBytes, sessionId, kind,
                decoded, consumed, error);
}

// One decode of a frame whose result the compiler must keep.
void decodeAndKeep(const std::string &bytes, const SessionId &sessionId)
{
    FieldGroup decoded;
    decode(bytes, sessionId, decoded);
    benchmark::DoNotOptimize(decoded);
}

void TransportEncodeDecodeBuiltOnce(benchmark::State &state)
{
    const FieldGroup request = buildRequest();
    const auto sessionId = SessionId("S1");
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        encodeFrame(FrameKind::Message, request, bytes);
        decodeAndKeep(bytes, sessionId);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(TransportEncodeDecodeBuiltOnce)->Name("single/TransportEncodeDecode/built once");

void TransportBuild(benchmark::State &state)
{
    for (auto _ : state) {
        const FieldGroup request = buildRequest();
        benchmark::DoNotOptimize(&request);
    }
}
BENCHMARK(TransportBuild)->Name("single/TransportBuild");

void TransportEncode(benchmark::State &state)
{
    const FieldGroup request = buildRequest();
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        encodeFrame(FrameKind::Message, request, bytes);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(TransportEncode)->Name("single/TransportEncode");

void TransportDecode(benchmark::State &state)
{
    const FieldGroup request = buildRequest();
    const auto sessionId = SessionId("S1");
    std::string bytes;
    encodeFrame(FrameKind::Message, request, bytes);
    for (auto _ : state) {
        decodeAndKeep(bytes, sessionId);
    }
    // What the message holds, counted as it comes from the heap rather than a kept block.
    BlockCache::emptyThisThread();
    g_reservedBytes = 0;
    g_counting = true;
    {
        FieldGroup decoded;
        decode(bytes, sessionId, decoded);
        g_counting = false;
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["frame_bytes"] = static_cast<double>(bytes.size());
    state.counters["held_bytes"] = static_cast<double>(g_reservedBytes);
    state.counters["held_per_frame_byte"] = static_cast<double>(g_reservedBytes) / static_cast<double>(bytes.size());
}
BENCHMARK(TransportDecode)->Name("single/TransportDecode");

template <class Texts> void TransportBuildEncodeDecode(benchmark::State &state, const Texts &texts)
{
    const auto sessionId = SessionId("S1");
    std::string bytes;
    for (auto _ : state) {
        const FieldGroup request = buildRequest(texts);
        bytes.clear();
        encodeFrame(FrameKind::Message, request, bytes);
        decodeAndKeep(bytes, sessionId);
    }
    state.SetItemsProcessed(state.iterations());
}

void QuickFixBuildParse(benchmark::State &state, bool withGroups)
{
    size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = quickFixBuildParse(kFields, kGroups, withGroups));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations());
}

void QuickFixBuildParseFromTable(benchmark::State &state)
{
    size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = quickFixBuildParse(textTable(), kFields, kGroups));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations());
}

constexpr int kRounds = 5;

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("single/QuickFixBuildParse/parsed flat",
                                 [](benchmark::State &s) { QuickFixBuildParse(s, false); });
    for (int round = 1; round <= kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("codec/ztg/build+encode+decode" + suffix).c_str(), [](benchmark::State &s) {
            TransportBuildEncodeDecode(s, codec_texts::Made());
        });
        benchmark::RegisterBenchmark(("codec/quickfix/build+serialise+parse" + suffix).c_str(),
                                     [](benchmark::State &s) { QuickFixBuildParse(s, true); });
        benchmark::RegisterBenchmark(("codec-table/ztg/build+encode+decode" + suffix).c_str(),
                                     [](benchmark::State &s) { TransportBuildEncodeDecode(s, textTable()); });
        benchmark::RegisterBenchmark(("codec-table/quickfix/build+serialise+parse" + suffix).c_str(),
                                     QuickFixBuildParseFromTable);
    }
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary("quickfix/s");
    benchmark::Shutdown();
    return 0;
}
