#pragma once

// Splits a terminal's output into the bytes the screen model reads and whole operating-system
// commands (ESC ] ... BEL or ESC ] ... ESC \). Output arrives in frames cut anywhere, and the screen
// model loses the start of a command string cut in two, so commands are gathered here across
// frames and handed on only once complete. Everything else passes through in order, untouched but
// for the separators of a control sequence with more parameters than the screen model can hold and
// an escape byte that no sequence can follow.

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
            case Mode::escape: at = scanHeldEscape(bytes, at, plain); break;
            case Mode::command: at = scanCommand(bytes, at, command); break;
            case Mode::commandEscape: at = scanCommandEscape(bytes, at, command); break;
            }
        }
    }

    // Forgets a half-read command, as after a reset of the terminal.
    void reset();

private:
    enum class Mode { ground, escape, sequence, command, commandEscape };
    // libvterm keeps 16 parameters of a control sequence.
    static constexpr int maximumSeparators = 15;
    static constexpr int maximumRepeat = 1 << 16;

    static constexpr char escape = '\x1b';
    static constexpr char bell = '\x07';
    static constexpr char cancel = '\x18';
    static constexpr char substitute = '\x1a';

    // No escape sequence goes on with a byte above ASCII. libvterm passes over such a byte and reads
    // what follows as the sequence ("ESC \xa8 [" as a control sequence, "ESC \xa0 ]" as a command),
    // out of this scanner's sight and into its own faults with long parameter lists and strings, so
    // the escape is dropped and the byte read as text.
    static bool startsNoSequence(char next) { return static_cast<unsigned char>(next) >= 0x80; }

    // Plain output, and the parameters of a control sequence (ESC [ ...) as they pass through.
    template <class Plain, class Repeat>
    std::size_t scanGround(std::string_view bytes, std::size_t at, Plain& plain, Repeat& repeat)
    {
        std::size_t from = at;
        for (;;) {
            if (m_mode == Mode::sequence) {
                at = scanSequence(bytes, at, from, plain, repeat);
                if (at == bytes.size()) {
                    passOn(bytes.substr(from), plain);
                    return at;
                }
                continue;
            }
            const std::size_t found = bytes.find(escape, at);
            if (found == std::string_view::npos) {
                passOn(bytes.substr(from), plain);
                return bytes.size();
            }
            if (found + 1 == bytes.size()) {
                passOn(bytes.substr(from, found - from), plain);
                m_mode = Mode::escape;
                return bytes.size();
            }
            if (startsNoSequence(bytes[found + 1])) {
                passOn(bytes.substr(from, found - from), plain);
                from = at = found + 1;
                continue;
            }
            if (bytes[found + 1] == ']') {
                passOn(bytes.substr(from, found - from), plain);
                beginCommand();
                return found + 2;
            }
            if (bytes[found + 1] == '[')
                beginSequence();
            at = found + 2;
        }
    }

    // Up to the sequence's final byte. Separators beyond the screen model's count of parameters are
    // left out: libvterm writes past its parameter list on them.
    template <class Plain, class Repeat>
    std::size_t scanSequence(std::string_view bytes, std::size_t at, std::size_t& from, Plain& plain, Repeat& repeat)
    {
        for (; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (c == ':' || c == ';') {
                m_firstParameterDone = true;
                if (++m_separators > maximumSeparators) {
                    passOn(bytes.substr(from, at - from), plain);
                    from = at + 1;
                }
                continue;
            }
            if (c >= '0' && c <= '9') {
                if (!m_firstParameterDone)
                    m_firstParameter = std::min(m_firstParameter * 10 + (c - '0'), maximumRepeat);
                continue;
            }
            if (c == escape || c == cancel || c == substitute) {
                m_mode = Mode::ground;
                return at;
            }
            if (c >= 0x40 && c <= 0x7E) {
                m_mode = Mode::ground;
                if (c == 'b' && m_plainParameters) {
                    passOn(bytes.substr(from, at - from), plain);
                    plain(std::string_view(&cancel, 1));
                    from = at + 1;
                    repeat(std::max(m_firstParameter, 1));
                }
                return at + 1;
            }
            // A private marker or an intermediate: not the repeat request.
            if (c >= 0x20)
                m_plainParameters = false;
        }
        return at;
    }

    // An escape byte ended the previous frame.
    template <class Plain>
    std::size_t scanHeldEscape(std::string_view bytes, std::size_t at, Plain& plain)
    {
        if (startsNoSequence(bytes[at])) {
            m_mode = Mode::ground;
            return at;
        }
        if (bytes[at] == ']') {
            beginCommand();
            return at + 1;
        }
        if (bytes[at] == '[') {
            plain(std::string_view("\x1b[", 2));
            beginSequence();
            return at + 1;
        }
        plain(std::string_view(&escape, 1));
        m_mode = Mode::ground;
        return at;
    }

    template <class Command>
    std::size_t scanCommand(std::string_view bytes, std::size_t at, Command& command)
    {
        static constexpr char ends[] = {bell, escape, cancel, substitute};
        const std::size_t found = bytes.find_first_of(std::string_view(ends, sizeof ends), at);
        if (found == std::string_view::npos) {
            collect(bytes.substr(at));
            return bytes.size();
        }
        collect(bytes.substr(at, found - at));
        if (bytes[found] == escape) {
            m_mode = Mode::commandEscape;
        } else {
            if (bytes[found] == bell)
                finishCommand(command);
            m_mode = Mode::ground;
        }
        return found + 1;
    }

    template <class Command>
    std::size_t scanCommandEscape(std::string_view bytes, std::size_t at, Command& command)
    {
        if (bytes[at] == '\\') {
            finishCommand(command);
            m_mode = Mode::ground;
            return at + 1;
        }
        // Another sequence began inside the command: the command is abandoned, the escape kept.
        m_mode = Mode::escape;
        return at;
    }

    template <class Plain>
    static void passOn(std::string_view bytes, Plain& plain)
    {
        if (!bytes.empty())
            plain(bytes);
    }

    template <class Command>
    void finishCommand(Command& command)
    {
        if (!m_overflow)
            command(std::string_view(m_payload));
        m_payload.clear();
    }

    void beginCommand();
    void beginSequence()
    {
        m_mode = Mode::sequence;
        m_separators = 0;
        m_firstParameter = 0;
        m_firstParameterDone = false;
        m_plainParameters = true;
    }
    void collect(std::string_view bytes);

    Mode m_mode = Mode::ground;
    std::string m_payload;
    bool m_overflow = false;
    int m_separators = 0;
    int m_firstParameter = 0;
    bool m_firstParameterDone = false;
    bool m_plainParameters = true;
};
