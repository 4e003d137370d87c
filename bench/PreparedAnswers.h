#pragma once
// A server's answer made once and sent again for every request, the way the raw loop's
// peer sends back the bytes it read: per request only its id is found in the request's
// bytes and copied over the answer's. With answerFrames below it is a peer that does the
// raw peer's work (read, write a ready block) while the client still gets a real answer,
// matched to its request, instead of an echo.
// Threads: one thread uses it.
#include "transport/FieldGroup.h"
#include "transport/FrameCodec.h"
#include "transport/IFieldGroup.h"
#include "transport/IFixDefs.h"

#include <asio.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ztg::bench {

class PreparedAnswers
{
public:
    /// Makes the answer to a request of the given id (the same answer whatever the id).
    using Make = std::function<transport::FieldGroup(const std::string &requestId)>;

    explicit PreparedAnswers(Make make) : m_make(std::move(make)) {}

    /// The answer frame to a request frame; empty when the request holds no id of a text
    /// shorter than 128 bytes.
    std::string_view answerTo(std::string_view request)
    {
        const std::string_view id = requestIdIn(request);
        if (id.empty())
            return {};
        if (id.size() != m_idLength)
            prepare(id.size());
        std::memcpy(m_frame.data() + m_idAt, id.data(), id.size());
        return m_frame;
    }

private:
    /// The request id's field as the codec writes it: the tag's length, the tag, a text.
    static std::string idFieldStart()
    {
        const std::string tag = transport::IFixDefs::FLDTAG_TESTREQID;
        return std::string(1, static_cast<char>(tag.size())) + tag +
               static_cast<char>(transport::FieldKind::Text);
    }

    /// The id text of the first id field in frame (one length byte: shorter than 128).
    static std::string_view requestIdIn(std::string_view frame)
    {
        static const std::string field = idFieldStart();
        const size_t at = frame.find(field);
        if (at == std::string_view::npos || at + field.size() >= frame.size())
            return {};
        const size_t length = static_cast<unsigned char>(frame[at + field.size()]);
        const size_t textAt = at + field.size() + 1;
        if (length >= 0x80 || textAt + length > frame.size())
            return {};
        return frame.substr(textAt, length);
    }

    /// Encodes the answer once for ids of length bytes and notes where its id lies.
    void prepare(size_t length)
    {
        m_frame.clear();
        transport::encodeFrame(transport::FrameKind::Message, m_make(std::string(length, '0')), m_frame);
        const std::string_view id = requestIdIn(m_frame);
        m_idAt = static_cast<size_t>(id.data() - m_frame.data());
        m_idLength = length;
    }

    Make m_make;
    std::string m_frame;
    size_t m_idAt = 0;
    size_t m_idLength = 0; // no id is empty: the first request prepares the answer
};

/// The peer's side: blocks until a whole frame is in, writes the prepared answer to each
/// request among them, and so on until the connection ends. Control frames (pings) are
/// read and left unanswered, as no simulator is behind it any more.
inline void answerFrames(asio::ip::tcp::socket &peer, PreparedAnswers &answers)
{
    peer.set_option(asio::ip::tcp::no_delay(true));
    std::vector<char> in(64 * 1024);
    size_t begin = 0;
    size_t end = 0;
    asio::error_code ec;
    while (!ec) {
        end += peer.read_some(asio::buffer(in.data() + end, in.size() - end), ec);
        while (end - begin >= transport::kFrameHeaderBytes + 2) {
            uint32_t length = 0;
            std::memcpy(&length, in.data() + begin, sizeof length); // little endian, as the machine
            const size_t frame = transport::kFrameHeaderBytes + length;
            if (end - begin < frame)
                break;
            const std::string_view bytes(in.data() + begin, frame);
            if (bytes[transport::kFrameHeaderBytes + 1] == static_cast<char>(transport::FrameKind::Message))
                if (const std::string_view answer = answers.answerTo(bytes); !answer.empty())
                    asio::write(peer, asio::buffer(answer.data(), answer.size()), ec);
            begin += frame;
        }
        std::memmove(in.data(), in.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        if (end == in.size()) // a frame larger than the room: this peer is for small ones
            return;
    }
}

} // namespace ztg::bench
