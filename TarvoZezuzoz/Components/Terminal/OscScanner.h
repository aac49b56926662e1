#pragma once

// Splits a terminal's output into the bytes the screen model reads and whole operating-system
// commands (ESC ] ... BEL or ESC ] ... ESC \). Output arrives in frames cut anywhere, and the screen
// model loses the start of a command string cut in two, so commands are gathered here across
// frames and handed on only once complete.
//
// The screen model never sees a control string: its handling of one (a string cut by an escape, a
// control or a frame's end) reads past the bytes it was given. Commands are gathered here; device
// control strings and the privacy, application and start-of-string strings are dropped whole, as
// terminals that do not implement them do. Escape sequences are followed the way the model reads
// them, so no string can begin out of this scanner's sight. Everything else passes through in order,
// untouched but for the separators of a control sequence with more parameters than the screen model
// can hold and the C1 controls written as characters.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

class OscScanner {
public:
    // Longer commands are dropped whole (a clipboard write of a huge text, or noise).
    static constexpr std::size_t maximumLength = 1 << 20;

    // Calls `plain(bytes)` for output to read as it is, `command(payload)` for each complete
    // command, the payload being what lies between "ESC ]" and the terminator, and `repeat(count)`
    // for a request to repeat the last character (ESC [ count b), which libvterm loops on forever
    // when there is none: the model's reading of it is cancelled and the owner repeats instead.
    template <class Plain, class Command, class Repeat>
    void scan(std::string_view bytes, Plain&& plain, Command&& command, Repeat&& repeat)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            switch (m_mode) {
            case Mode::ground:
            case Mode::sequence: at = scanGround(bytes, at, plain, repeat); break;
            case Mode::escape: at = scanEscape(bytes, at, plain); break;
            case Mode::string: at = scanString(bytes, at, command); break;
            case Mode::stringEscape: at = scanStringEscape(bytes, at, command); break;
            }
        }
    }

    // Forgets a half-read command or sequence, as after a reset of the terminal.
    void reset();

private:
    enum class Mode { ground, escape, sequence, string, stringEscape };
    // Where a control sequence is: its private marker, its parameters, its intermediates.
    enum class SequencePart { leader, parameters, intermediates };
    // libvterm keeps 16 parameters of a control sequence.
    static constexpr int maximumSeparators = 15;
    static constexpr int maximumRepeat = 1 << 16;
    // Escape sequences in use carry one or two intermediates; more is noise, dropped whole.
    static constexpr std::size_t maximumIntermediates = 4;

    static constexpr char escape = '\x1b';
    static constexpr char bell = '\x07';
    static constexpr char cancel = '\x18';
    static constexpr char substitute = '\x1a';
    // The first byte of U+0080 to U+00BF in UTF-8; U+0080 to U+009F are the C1 controls.
    static constexpr char controlLead = '\xc2';

    static constexpr std::string_view replacementCharacter = "\xef\xbf\xbd";

    static bool isControlTrail(char c) { return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9f; }
    static bool isPrintableTrail(char c) { return static_cast<unsigned char>(c) >= 0xa0 && static_cast<unsigned char>(c) <= 0xbf; }

    static bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
    static bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
    // The bytes after ESC that begin a control string: DCS, SOS, OSC, PM and APC.
    static bool startsString(unsigned char c) { return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_'; }
    // An escape sequence of one final byte that the model may read where it stands.
    static bool isShortEscape(unsigned char c) { return c >= 0x30 && c <= 0x7e && c != '[' && !startsString(c); }

    // Plain output, and control sequences (ESC [ ...) as they pass through.
    template <class Plain, class Repeat>
    std::size_t scanGround(std::string_view bytes, std::size_t at, Plain& plain, Repeat& repeat)
    {
        std::size_t from = at;
        while (at < bytes.size()) {
            if (m_mode == Mode::sequence) {
                at = scanSequence(bytes, at, from, plain, repeat);
                continue;
            }
            const std::size_t found = bytes.find(escape, at);
            if (found == std::string_view::npos) {
                at = bytes.size();
                break;
            }
            if (found + 1 < bytes.size()) {
                const auto next = static_cast<unsigned char>(bytes[found + 1]);
                if (next == '[') {
                    beginSequence();
                    at = found + 2;
                    continue;
                }
                if (isShortEscape(next)) {
                    at = found + 2;
                    continue;
                }
            }
            passOn(bytes.substr(from, found - from), plain);
            beginEscape();
            return found + 1;
        }
        passOn(bytes.substr(from, at - from), plain);
        return at;
    }

    // Up to the sequence's final byte, ending where libvterm's reading ends. Separators beyond the
    // screen model's count of parameters are left out: libvterm writes past its parameter list on them.
    template <class Plain, class Repeat>
    std::size_t scanSequence(std::string_view bytes, std::size_t at, std::size_t& from, Plain& plain, Repeat& repeat)
    {
        for (; at < bytes.size(); ++at) {
            const auto c = static_cast<unsigned char>(bytes[at]);
            if (c == escape || c == cancel || c == substitute) {
                m_mode = Mode::ground;
                return at;
            }
            if (c < 0x20 || c == 0x7f)
                continue; // controls act and the sequence goes on
            if (isFinal(c)) {
                m_mode = Mode::ground;
                if (c == 'b' && m_plainParameters) {
                    passOn(bytes.substr(from, at - from), plain);
                    passOn(std::string_view(&cancel, 1), plain);
                    from = at + 1;
                    repeat(std::max(m_firstParameter, 1));
                }
                return at + 1;
            }
            if (isIntermediate(c)) {
                m_sequencePart = SequencePart::intermediates;
                m_plainParameters = false;
                continue;
            }
            if (c >= 0x80) {
                // The model drops the sequence on a byte above ASCII and the byte with it; a cancel
                // does the same where this scanner could leave the byte out (a C1 control).
                passOn(bytes.substr(from, at - from), plain);
                passOn(std::string_view(&cancel, 1), plain);
                from = at + 1;
                m_mode = Mode::ground;
                return at + 1;
            }
            if (!readParameterByte(c)) {
                // The model drops the sequence on this byte, and the byte with it.
                m_mode = Mode::ground;
                return at + 1;
            }
            if ((c == ':' || c == ';') && ++m_separators > maximumSeparators) {
                passOn(bytes.substr(from, at - from), plain);
                from = at + 1;
            }
        }
        return at;
    }

    // Whether a byte from 0x30 to 0x3f belongs where the sequence stands.
    bool readParameterByte(unsigned char c);

    // After an escape byte: intermediates, controls the model acts on while it waits, then the final
    // byte that says what the escape was.
    template <class Plain>
    std::size_t scanEscape(std::string_view bytes, std::size_t at, Plain& plain)
    {
        for (; at < bytes.size(); ++at) {
            const auto c = static_cast<unsigned char>(bytes[at]);
            if (c == escape) {
                beginEscape(); // a new escape replaces one not finished
                continue;
            }
            if (c == cancel || c == substitute) {
                m_mode = Mode::ground;
                return at + 1;
            }
            if (c == 0 || c == 0x7f)
                continue;
            if (c < 0x20) {
                passOn(bytes.substr(at, 1), plain);
                continue;
            }
            if (c >= 0x80) {
                // No escape goes on with a byte above ASCII; libvterm would pass over it and read what
                // follows as the sequence. The escape is dropped and the byte read as text.
                m_mode = Mode::ground;
                return at;
            }
            if (isIntermediate(c)) {
                if (m_intermediates.size() < maximumIntermediates)
                    m_intermediates.push_back(char(c));
                else
                    m_escapeTooLong = true;
                continue;
            }
            finishEscape(char(c), plain);
            return at + 1;
        }
        return at;
    }

    template <class Plain>
    void finishEscape(char final, Plain& plain)
    {
        m_mode = Mode::ground;
        const bool bare = m_intermediates.empty();
        if (bare && final == '[') {
            passOn(std::string_view("\x1b[", 2), plain);
            beginSequence();
        } else if (bare && startsString(static_cast<unsigned char>(final))) {
            beginString(final == ']');
        } else if (!m_escapeTooLong && !startsString(static_cast<unsigned char>(final)) && final != '[') {
            // libvterm would open a string or a sequence on these finals whatever came before them.
            m_intermediates.insert(m_intermediates.begin(), escape);
            m_intermediates.push_back(final);
            passOn(std::string_view(m_intermediates), plain);
        }
    }

    // A control string's body, up to BEL or ESC \; CAN and SUB cancel it.
    template <class Command>
    std::size_t scanString(std::string_view bytes, std::size_t at, Command& command)
    {
        static constexpr char ends[] = {bell, escape, cancel, substitute};
        const std::size_t found = bytes.find_first_of(std::string_view(ends, sizeof ends), at);
        if (found == std::string_view::npos) {
            collect(bytes.substr(at));
            return bytes.size();
        }
        collect(bytes.substr(at, found - at));
        if (bytes[found] == escape) {
            m_mode = Mode::stringEscape;
        } else {
            if (bytes[found] == bell)
                finishString(command);
            m_mode = Mode::ground;
        }
        return found + 1;
    }

    template <class Command>
    std::size_t scanStringEscape(std::string_view bytes, std::size_t at, Command& command)
    {
        if (bytes[at] == '\\') {
            finishString(command);
            m_mode = Mode::ground;
            return at + 1;
        }
        // Another sequence began inside the string: the string is abandoned, the escape kept.
        beginEscape();
        return at;
    }

    // Every byte for the model goes through here. libvterm takes a C1 control written as UTF-8
    // (U+0080 to U+009F) for text of width -1 and moves the cursor off the screen, and it finishes a
    // character begun before any controls and sequences with a byte that comes after them. So the
    // first byte of U+0080 to U+00BF goes on only together with a byte that makes it printable: with
    // a byte that makes it a control both are dropped, and with any other it is shown as a broken
    // character.
    template <class Plain>
    void passOn(std::string_view bytes, Plain& plain)
    {
        if (bytes.empty())
            return;
        if (m_heldLead) {
            m_heldLead = false;
            if (isPrintableTrail(bytes.front()))
                plain(std::string_view(&controlLead, 1));
            else if (isControlTrail(bytes.front()))
                bytes.remove_prefix(1);
            else
                plain(replacementCharacter);
        }
        std::size_t from = 0;
        for (std::size_t at = bytes.find(controlLead); at != std::string_view::npos; at = bytes.find(controlLead, at + 1)) {
            if (at + 1 == bytes.size()) {
                sendSome(bytes.substr(from, at - from), plain);
                m_heldLead = true;
                return;
            }
            if (isPrintableTrail(bytes[at + 1]))
                continue;
            sendSome(bytes.substr(from, at - from), plain);
            if (isControlTrail(bytes[at + 1])) {
                from = at + 2;
            } else {
                plain(replacementCharacter);
                from = at + 1;
            }
        }
        sendSome(bytes.substr(from), plain);
    }

    template <class Plain>
    static void sendSome(std::string_view bytes, Plain& plain)
    {
        if (!bytes.empty())
            plain(bytes);
    }

    template <class Command>
    void finishString(Command& command)
    {
        if (!m_discarding)
            command(std::string_view(m_payload));
        m_payload.clear();
    }

    void beginEscape();
    void beginSequence();
    // A command's payload is kept for its owner; any other string is read and dropped.
    void beginString(bool isCommand);
    void collect(std::string_view bytes);

    Mode m_mode = Mode::ground;
    // Output ended on the first byte of a character that may be a C1 control.
    bool m_heldLead = false;
    std::string m_intermediates;
    bool m_escapeTooLong = false;
    std::string m_payload;
    bool m_discarding = false;
    SequencePart m_sequencePart = SequencePart::leader;
    int m_separators = 0;
    int m_firstParameter = 0;
    bool m_firstParameterDone = false;
    bool m_plainParameters = true;
};
