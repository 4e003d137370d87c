// Encoding and decoding a typical request (20 fields and a list of 10 parameter groups)
// with the transport's frame codec, beside QuickFIX building and parsing the equivalent
// FIX message: parsed with a data dictionary that knows the repeating group (the same
// job), and flat (a lighter one).
#include "transport/FrameCodec.h"
#include "transport/IFixDefs.h"

#include <benchmark/benchmark.h>

#include "QuickFixBuildParse.h"

#include <string>

namespace {

using namespace ztg::transport;

constexpr int kFields = 20;
constexpr int kGroups = 10;

std::string fieldValue(int i) { return "value-" + std::to_string(i * 7919); }
std::string tagOf(int i) { return std::to_string(9100 + i); }

FieldGroup buildRequest()
{
    FieldGroup message;
    message.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_ZELQREQUEST);
    for (int i = 0; i < kFields - 1; ++i)
        message.setString(tagOf(i).c_str(), fieldValue(i).c_str());
    auto params = std::make_unique<FieldGroupList>();
    for (int g = 0; g < kGroups; ++g) {
        FieldGroup &param = params->appendGroup();
        param.setString(IFixDefs::FLDTAG_ZELQPARAMNAME, ("Param" + std::to_string(g)).c_str());
        param.setString(IFixDefs::FLDTAG_ZELQPARAMVALUE, fieldValue(g).c_str());
    }
    message.setGroupList(IFixDefs::FLDTAG_ZELQNOPARAM, std::move(params));
    return message;
}

// One decode of a frame whose result the compiler must keep.
void decodeAndKeep(const std::string &bytes, const std::shared_ptr<const std::string> &sessionId)
{
    FieldGroup decoded;
    FrameKind kind;
    size_t consumed;
    std::string error;
    decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kDefaultMaxFrameBytes, sessionId, kind,
                decoded, consumed, error);
    benchmark::DoNotOptimize(decoded);
}

void TransportEncodeDecode(benchmark::State &state)
{
    const FieldGroup request = buildRequest();
    const auto sessionId = std::make_shared<const std::string>("S1");
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        encodeFrame(FrameKind::Message, request, bytes);
        decodeAndKeep(bytes, sessionId);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(TransportEncodeDecode);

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
BENCHMARK(TransportEncode);

void TransportDecode(benchmark::State &state)
{
    const FieldGroup request = buildRequest();
    const auto sessionId = std::make_shared<const std::string>("S1");
    std::string bytes;
    encodeFrame(FrameKind::Message, request, bytes);
    for (auto _ : state) {
        decodeAndKeep(bytes, sessionId);
    }
}
BENCHMARK(TransportDecode);

void TransportBuildEncodeDecode(benchmark::State &state)
{
    const auto sessionId = std::make_shared<const std::string>("S1");
    std::string bytes;
    for (auto _ : state) {
        const FieldGroup request = buildRequest();
        bytes.clear();
        encodeFrame(FrameKind::Message, request, bytes);
        decodeAndKeep(bytes, sessionId);
    }
}
BENCHMARK(TransportBuildEncodeDecode);

void QuickFixBuildParse(benchmark::State &state)
{
    const bool withGroups = state.range(0) == 1;
    size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = quickFixBuildParse(kFields, kGroups, withGroups));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(withGroups ? "parsed with the repeating group" : "parsed flat");
}
BENCHMARK(QuickFixBuildParse)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
