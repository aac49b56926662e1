#pragma once
// proxy::PieceText: the base64 text of one "http.response.body" piece, built as the answer's bytes come in
// reads of any length, so the bytes are never gathered into one buffer first. Up to two bytes of a group of
// three wait for the next read; the piece's text is padded only when it is taken.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace proxy {

class PieceText {
public:
    // A piece holds at most `limit` body bytes.
    explicit PieceText(std::size_t limit) : m_limit(limit) {}

    // Takes as many of `bytes` as the piece has room for; gives back the rest, for the next piece.
    std::string_view add(std::string_view bytes);
    // The body bytes in the piece.
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool full() const { return m_size == m_limit; }
    // The piece's whole text; the piece is empty again.
    std::string take();

private:
    void encode(std::string_view bytes);

    std::size_t m_limit;
    std::size_t m_size = 0;
    std::string m_text;
    std::array<char, 3> m_group{};
    std::size_t m_grouped = 0;
};

}  // namespace proxy
