#pragma once

// Where everything of one memory row goes in its rect: the header with the kind chip, the "Stale" and
// "Proposed" chips, the tags and the actions; the text, or the room of the open editor; the footer
// with the task link and the provenance line; and the row's slice of the list's card. The delegate
// paints and hit-tests these pieces; nothing here holds widgets.

#include "MemoryRows.h"

#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>

#include <QFont>
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

struct MemoryPiece {
    enum class Kind {
        chip,       // `chip` with its left edge at the rect's
        tag,        // "#" and the tag, in `text`
        action,     // a text button doing `action`
        text,       // the memory's text, wrapped
        task,       // the link opening the task `text`
        provenance, // where the memory came from and how often it was used, in `text`
    };

    Kind kind = Kind::text;
    QRectF rect;
    QString text;
    CapsuleStyle chip;
    MemoryRowRules::Action action = MemoryRowRules::Action::edit;
};

class MemoryRowLayout {
public:
    static constexpr int padding = 12;
    static constexpr int verticalPadding = 9;
    static constexpr int lineSpacing = 6;
    static constexpr int headerHeight = 22;
    static constexpr int footerHeight = 16;
    static constexpr double cornerRadius = 8;

    static QFont textFont();
    static QFont actionFont();
    static QFont smallFont();
    // The action's button title: "Accept", "Edit", "Restore", "Archive".
    static QString title(MemoryRowRules::Action action);

    // The row's height at a width; the text is measured once per width and memory.
    static int height(const MemoryLine& line, int width);

    MemoryRowLayout(const MemoryLine& line, const QRect& rect, std::chrono::system_clock::time_point now);

    const std::vector<MemoryPiece>& pieces() const { return m_pieces; }
    // Where the open editor goes, between the header and the footer.
    QRect editorRoom() const { return m_body; }
    // The row's part of the list's rounded card: the whole card edge for the first and last rows.
    QRectF cardOutline() const;
    // The divider under a row that is not the last.
    std::optional<QLineF> divider() const;

private:
    static int textHeight(const ShownMemory& shown, int width);
    static int bodyHeight(const MemoryLine& line, int width);
    void header(std::chrono::system_clock::time_point now);
    void footer(std::chrono::system_clock::time_point now);

    const MemoryLine& m_line;
    QRect m_rect;
    QRect m_body;
    std::vector<MemoryPiece> m_pieces;
};
