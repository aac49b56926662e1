#pragma once

// The app names its symbols as the desktop it was first drawn for did ("hand.raised", "tray.full");
// this map points each name at an SVG of the bundled icon set. A symbol literal (the name followed by
// _symbol) whose name is not in the map does not compile, so every symbol written in code resolves.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <string_view>

struct Symbol {
    std::string_view name;
    // The file in the bundled set, under the icons resource folder.
    std::string_view file;

    friend bool operator==(const Symbol&, const Symbol&) = default;
};

namespace Icons {

inline constexpr std::array symbols{
    Symbol{"arrow.clockwise", "view-refresh-symbolic.svg"},
    Symbol{"arrow.clockwise.circle", "system-reboot-symbolic.svg"},
    Symbol{"arrow.counterclockwise", "edit-undo-symbolic.svg"},
    Symbol{"arrow.down", "go-down-symbolic.svg"},
    Symbol{"arrow.down.app", "system-software-install-symbolic.svg"},
    Symbol{"arrow.down.circle", "software-update-available-symbolic.svg"},
    Symbol{"arrow.down.to.line", "go-bottom-symbolic.svg"},
    Symbol{"arrow.left.and.right", "view-fullscreen-symbolic.svg"},
    Symbol{"arrow.right", "pan-end-symbolic.svg"},
    Symbol{"arrow.right.circle", "go-jump-symbolic.svg"},
    Symbol{"arrow.right.square", "go-jump-symbolic.svg"},
    Symbol{"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic.svg"},
    Symbol{"arrow.triangle.branch", "media-playlist-shuffle-symbolic.svg"},
    Symbol{"arrow.triangle.merge", "media-playlist-consecutive-symbolic.svg"},
    Symbol{"arrow.triangle.pull", "send-to-symbolic.svg"},
    Symbol{"arrow.turn.down.right", "mail-forward-symbolic.svg"},
    Symbol{"arrow.up", "go-up-symbolic.svg"},
    Symbol{"arrow.up.circle.fill", "go-up-symbolic.svg"},
    Symbol{"arrow.up.forward", "send-to-symbolic.svg"},
    Symbol{"arrow.up.forward.app", "go-jump-symbolic.svg"},
    Symbol{"arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic.svg"},
    Symbol{"arrow.up.right", "go-jump-symbolic.svg"},
    Symbol{"arrow.up.right.square", "go-jump-symbolic.svg"},
    Symbol{"arrow.up.to.line", "go-top-symbolic.svg"},
    Symbol{"arrow.uturn.backward", "edit-undo-symbolic.svg"},
    Symbol{"arrow.uturn.forward.circle.fill", "edit-redo-symbolic.svg"},
    Symbol{"arrowshape.turn.up.left", "edit-undo-symbolic.svg"},
    Symbol{"at", "avatar-default-symbolic.svg"},
    Symbol{"bell", "preferences-system-notifications-symbolic.svg"},
    Symbol{"bell.slash", "notifications-disabled-symbolic.svg"},
    Symbol{"binoculars", "system-search-symbolic.svg"},
    Symbol{"bold", "format-text-bold-symbolic.svg"},
    Symbol{"bolt", "bolt.svg"},
    Symbol{"bolt.fill", "bolt.svg"},
    Symbol{"bolt.horizontal.circle", "emblem-important-symbolic.svg"},
    Symbol{"bolt.shield", "security-high-symbolic.svg"},
    Symbol{"bolt.slash", "process-stop-symbolic.svg"},
    Symbol{"brain", "emoji-objects-symbolic.svg"},
    Symbol{"building.2", "system-users-symbolic.svg"},
    Symbol{"bubble.left", "chat-message-new-symbolic.svg"},
    Symbol{"bubble.left.and.bubble.right", "mail-read-symbolic.svg"},
    Symbol{"bubble.left.and.bubble.right.fill", "chat-message-new-symbolic.svg"},
    Symbol{"bubble.left.and.exclamationmark.bubble.right", "chat-message-new-symbolic.svg"},
    Symbol{"bubble.left.fill", "chat-message-new-symbolic.svg"},
    Symbol{"calendar", "x-office-calendar-symbolic.svg"},
    Symbol{"calendar.badge.exclamationmark", "x-office-calendar-symbolic.svg"},
    Symbol{"character.cursor.ibeam", "format-text-plaintext-symbolic.svg"},
    Symbol{"chart.bar.doc.horizontal", "x-office-presentation-symbolic.svg"},
    Symbol{"chart.bar.xaxis", "x-office-presentation-symbolic.svg"},
    Symbol{"checklist", "checkbox-checked-symbolic.svg"},
    Symbol{"checkmark", "object-select-symbolic.svg"},
    Symbol{"checkmark.circle", "emblem-ok-symbolic.svg"},
    Symbol{"checkmark.circle.fill", "emblem-default-symbolic.svg"},
    Symbol{"checkmark.icloud", "emblem-ok-symbolic.svg"},
    Symbol{"checkmark.seal", "security-high-symbolic.svg"},
    Symbol{"checkmark.seal.fill", "emblem-default-symbolic.svg"},
    Symbol{"checkmark.shield", "security-high-symbolic.svg"},
    Symbol{"checkmark.square.fill", "checkbox-checked-symbolic.svg"},
    Symbol{"chevron.down", "pan-down-symbolic.svg"},
    Symbol{"chevron.left", "pan-start-symbolic.svg"},
    Symbol{"chevron.left.forwardslash.chevron.right", "utilities-terminal-symbolic.svg"},
    Symbol{"chevron.right", "pan-end-symbolic.svg"},
    Symbol{"chevron.up", "go-up-symbolic.svg"},
    Symbol{"chevron.up.chevron.down", "pan-down-symbolic.svg"},
    Symbol{"circle.dashed", "content-loading-symbolic.svg"},
    Symbol{"circle.dotted", "content-loading-symbolic.svg"},
    Symbol{"circle.dotted.circle", "emblem-synchronizing-symbolic.svg"},
    Symbol{"circle.fill", "find-location-symbolic.svg"},
    Symbol{"circle.lefthalf.filled", "night-light-symbolic.svg"},
    Symbol{"clock", "preferences-system-time-symbolic.svg"},
    Symbol{"clock.arrow.circlepath", "document-open-recent-symbolic.svg"},
    Symbol{"cpu", "drive-harddisk-solidstate-symbolic.svg"},
    Symbol{"curlybraces", "utilities-terminal-symbolic.svg"},
    Symbol{"desktopcomputer", "computer-symbolic.svg"},
    Symbol{"desktopcomputer.and.arrow.down", "system-software-install-symbolic.svg"},
    Symbol{"diamond.fill", "emblem-default-symbolic.svg"},
    Symbol{"doc", "x-office-document-symbolic.svg"},
    Symbol{"doc.badge.plus", "document-new-symbolic.svg"},
    Symbol{"doc.on.doc", "x-office-document-symbolic.svg"},
    Symbol{"doc.plaintext", "text-x-generic-symbolic.svg"},
    Symbol{"doc.richtext", "format-text-rich-symbolic.svg"},
    Symbol{"doc.text", "x-office-document-symbolic.svg"},
    Symbol{"ellipsis", "view-more-horizontal-symbolic.svg"},
    Symbol{"exclamationmark.circle", "dialog-warning-symbolic.svg"},
    Symbol{"exclamationmark.circle.fill", "dialog-warning-symbolic.svg"},
    Symbol{"exclamationmark.icloud", "dialog-warning-symbolic.svg"},
    Symbol{"exclamationmark.shield", "security-medium-symbolic.svg"},
    Symbol{"exclamationmark.shield.fill", "security-low-symbolic.svg"},
    Symbol{"exclamationmark.triangle", "dialog-warning-symbolic.svg"},
    Symbol{"exclamationmark.triangle.fill", "dialog-warning-symbolic.svg"},
    Symbol{"externaldrive", "drive-harddisk-symbolic.svg"},
    Symbol{"eye", "view-reveal-symbolic.svg"},
    Symbol{"eye.fill", "view-reveal-symbolic.svg"},
    Symbol{"eye.slash", "view-conceal-symbolic.svg"},
    Symbol{"flag.2.crossed", "emblem-important-symbolic.svg"},
    Symbol{"flame", "flame.svg"},
    Symbol{"folder", "view-paged-symbolic.svg"},
    Symbol{"gauge.with.dots.needle.100percent", "battery-level-30-symbolic.svg"},
    Symbol{"gauge.with.dots.needle.33percent", "battery-level-30-symbolic.svg"},
    Symbol{"gauge.with.dots.needle.67percent", "battery-level-30-symbolic.svg"},
    Symbol{"gearshape", "emblem-system-symbolic.svg"},
    Symbol{"globe", "find-location-symbolic.svg"},
    Symbol{"hammer", "applications-engineering-symbolic.svg"},
    Symbol{"hammer.fill", "applications-engineering-symbolic.svg"},
    Symbol{"hand.raised", "help-faq-symbolic.svg"},
    Symbol{"hand.raised.fill", "emblem-important-symbolic.svg"},
    Symbol{"hand.tap", "object-select-symbolic.svg"},
    Symbol{"hand.thumbsup", "emblem-ok-symbolic.svg"},
    Symbol{"hand.thumbsup.fill", "emblem-ok-symbolic.svg"},
    Symbol{"hand.wave.fill", "face-smile-big-symbolic.svg"},
    Symbol{"hourglass", "content-loading-symbolic.svg"},
    Symbol{"info.circle", "help-about-symbolic.svg"},
    Symbol{"ipad", "phone-symbolic.svg"},
    Symbol{"iphone", "phone-symbolic.svg"},
    Symbol{"italic", "format-text-italic-symbolic.svg"},
    Symbol{"key", "dialog-password-symbolic.svg"},
    Symbol{"key.fill", "dialog-password-symbolic.svg"},
    Symbol{"key.horizontal.fill", "dialog-password-symbolic.svg"},
    Symbol{"keyboard", "input-keyboard-symbolic.svg"},
    Symbol{"keyboard.fill", "document-edit-symbolic.svg"},
    Symbol{"ladybug", "dialog-warning-symbolic.svg"},
    Symbol{"laptopcomputer", "computer-symbolic.svg"},
    Symbol{"line.3.horizontal", "view-more-horizontal-symbolic.svg"},
    Symbol{"line.3.horizontal.decrease", "view-sort-descending-symbolic.svg"},
    Symbol{"line.diagonal", "list-remove-symbolic.svg"},
    Symbol{"link", "insert-link-symbolic.svg"},
    Symbol{"list.bullet", "view-list-bullet-symbolic.svg"},
    Symbol{"list.bullet.indent", "format-indent-more-symbolic.svg"},
    Symbol{"list.number", "view-list-ordered-symbolic.svg"},
    Symbol{"lock", "changes-prevent-symbolic.svg"},
    Symbol{"lock.fill", "changes-prevent-symbolic.svg"},
    Symbol{"lock.shield", "changes-prevent-symbolic.svg"},
    Symbol{"m.square", "format-text-plaintext-symbolic.svg"},
    Symbol{"macmini", "drive-harddisk-symbolic.svg"},
    Symbol{"macstudio", "drive-multidisk-symbolic.svg"},
    Symbol{"macwindow", "view-paged-symbolic.svg"},
    Symbol{"magnifyingglass", "edit-find-symbolic.svg"},
    Symbol{"memorychip", "drive-harddisk-solidstate-symbolic.svg"},
    Symbol{"minus", "list-remove-symbolic.svg"},
    Symbol{"minus.circle", "list-remove-symbolic.svg"},
    Symbol{"minus.magnifyingglass", "list-remove-symbolic.svg"},
    Symbol{"moon", "weather-clear-night-symbolic.svg"},
    Symbol{"moon.zzz", "weather-clear-night-symbolic.svg"},
    Symbol{"moon.zzz.fill", "weather-clear-night-symbolic.svg"},
    Symbol{"network.slash", "network-offline-symbolic.svg"},
    Symbol{"note.text", "text-x-generic-symbolic.svg"},
    Symbol{"number", "view-list-ordered-symbolic.svg"},
    Symbol{"paintbrush.pointed.fill", "document-edit-symbolic.svg"},
    Symbol{"paintpalette", "insert-image-symbolic.svg"},
    Symbol{"paperclip", "mail-attachment-symbolic.svg"},
    Symbol{"paperplane", "mail-send-symbolic.svg"},
    Symbol{"paperplane.fill", "mail-send-symbolic.svg"},
    Symbol{"pause", "media-playback-pause-symbolic.svg"},
    Symbol{"pause.circle", "media-playback-pause-symbolic.svg"},
    Symbol{"pause.circle.fill", "media-playback-pause-symbolic.svg"},
    Symbol{"pause.fill", "media-playback-pause-symbolic.svg"},
    Symbol{"pc", "computer-symbolic.svg"},
    Symbol{"pencil", "document-edit-symbolic.svg"},
    Symbol{"pencil.circle", "document-edit-symbolic.svg"},
    Symbol{"pencil.line", "document-edit-symbolic.svg"},
    Symbol{"person", "avatar-default-symbolic.svg"},
    Symbol{"person.2", "system-users-symbolic.svg"},
    Symbol{"person.2.fill", "system-users-symbolic.svg"},
    Symbol{"person.3", "system-users-symbolic.svg"},
    Symbol{"person.3.fill", "system-users-symbolic.svg"},
    Symbol{"person.badge.plus", "contact-new-symbolic.svg"},
    Symbol{"person.badge.shield.checkmark", "security-high-symbolic.svg"},
    Symbol{"person.badge.shield.checkmark.fill", "security-high-symbolic.svg"},
    Symbol{"person.crop.circle", "user-info-symbolic.svg"},
    Symbol{"person.crop.circle.badge.checkmark", "user-info-symbolic.svg"},
    Symbol{"person.crop.circle.badge.questionmark", "avatar-default-symbolic.svg"},
    Symbol{"person.fill", "avatar-default-symbolic.svg"},
    Symbol{"person.fill.checkmark", "user-info-symbolic.svg"},
    Symbol{"person.fill.questionmark", "avatar-default-symbolic.svg"},
    Symbol{"photo", "camera-photo-symbolic.svg"},
    Symbol{"photo.on.rectangle.angled", "insert-image-symbolic.svg"},
    Symbol{"play", "pan-end-symbolic.svg"},
    Symbol{"play.circle.fill", "pan-end-symbolic.svg"},
    Symbol{"play.fill", "pan-end-symbolic.svg"},
    Symbol{"play.rectangle", "video-x-generic-symbolic.svg"},
    Symbol{"plus", "list-add-symbolic.svg"},
    Symbol{"plus.circle", "list-add-symbolic.svg"},
    Symbol{"plus.magnifyingglass", "list-add-symbolic.svg"},
    Symbol{"plus.rectangle.on.rectangle", "tab-new-symbolic.svg"},
    Symbol{"plusminus", "list-add-symbolic.svg"},
    Symbol{"point.3.connected.trianglepath.dotted", "media-playlist-shuffle-symbolic.svg"},
    Symbol{"puzzlepiece.extension", "application-x-addon-symbolic.svg"},
    Symbol{"questionmark", "questionmark.svg"},
    Symbol{"questionmark.bubble.fill", "help-faq-symbolic.svg"},
    Symbol{"questionmark.circle", "questionmark-circle.svg"},
    Symbol{"rectangle.on.rectangle", "view-paged-symbolic.svg"},
    Symbol{"rectangle.on.rectangle.slash", "process-stop-symbolic.svg"},
    Symbol{"rectangle.split.2x1", "view-paged-symbolic.svg"},
    Symbol{"safari", "find-location-symbolic.svg"},
    Symbol{"scissors", "view-paged-symbolic.svg"},
    Symbol{"scope", "find-location-symbolic.svg"},
    Symbol{"scribble.variable", "document-edit-symbolic.svg"},
    Symbol{"server.rack", "drive-multidisk-symbolic.svg"},
    Symbol{"shippingbox", "package-x-generic-symbolic.svg"},
    Symbol{"sidebar.left", "sidebar-show-symbolic.svg"},
    Symbol{"sidebar.right", "sidebar-show-right-symbolic.svg"},
    Symbol{"slider.horizontal.3", "emblem-system-symbolic.svg"},
    Symbol{"smallcircle.filled.circle", "find-location-symbolic.svg"},
    Symbol{"sparkle", "starred-symbolic.svg"},
    Symbol{"sparkles", "starred-symbolic.svg"},
    Symbol{"square", "checkbox-symbolic.svg"},
    Symbol{"square.and.arrow.down", "document-save-symbolic.svg"},
    Symbol{"square.and.pencil", "document-edit-symbolic.svg"},
    Symbol{"square.grid.2x2", "view-grid-symbolic.svg"},
    Symbol{"square.on.square", "view-paged-symbolic.svg"},
    Symbol{"square.split.2x1", "view-paged-symbolic.svg"},
    Symbol{"square.stack.3d.up", "view-paged-symbolic.svg"},
    Symbol{"star", "non-starred-symbolic.svg"},
    Symbol{"star.fill", "starred-symbolic.svg"},
    Symbol{"star.slash", "semi-starred-symbolic.svg"},
    Symbol{"stop.circle", "media-playback-stop-symbolic.svg"},
    Symbol{"sun.max", "weather-clear-symbolic.svg"},
    Symbol{"tablecells", "view-grid-symbolic.svg"},
    Symbol{"terminal", "utilities-terminal-symbolic.svg"},
    Symbol{"terminal.fill", "utilities-terminal-symbolic.svg"},
    Symbol{"text.alignleft", "text-x-generic-symbolic.svg"},
    Symbol{"text.bubble", "chat-message-new-symbolic.svg"},
    Symbol{"text.document", "format-text-rich-symbolic.svg"},
    Symbol{"text.quote", "format-indent-more-symbolic.svg"},
    Symbol{"textformat.size", "textformat-size.svg"},
    Symbol{"ticket", "text-x-generic-symbolic.svg"},
    Symbol{"trash", "user-trash-symbolic.svg"},
    Symbol{"tray", "mail-read-symbolic.svg"},
    Symbol{"tray.and.arrow.down", "document-save-symbolic.svg"},
    Symbol{"tray.full", "mail-unread-symbolic.svg"},
    Symbol{"video", "video-x-generic-symbolic.svg"},
    Symbol{"waveform.path.ecg", "document-open-recent-symbolic.svg"},
    Symbol{"wifi", "network-wireless-symbolic.svg"},
    Symbol{"wifi.exclamationmark", "network-error-symbolic.svg"},
    Symbol{"wifi.slash", "network-offline-symbolic.svg"},
    Symbol{"wrench.and.screwdriver", "applications-engineering-symbolic.svg"},
    Symbol{"xmark", "window-close-symbolic.svg"},
    Symbol{"xmark.circle", "process-stop-symbolic.svg"},
    Symbol{"xmark.circle.fill", "dialog-error-symbolic.svg"},
    Symbol{"xmark.octagon.fill", "dialog-error-symbolic.svg"},
    Symbol{"xmark.seal.fill", "dialog-error-symbolic.svg"},
};

// The entry of that name; none for a name the map does not hold.
constexpr std::optional<Symbol> find(std::string_view name)
{
    for (const Symbol& symbol : symbols)
        if (symbol.name == name)
            return symbol;
    return std::nullopt;
}

// The resource path of the symbol's SVG.
QString resourcePath(const Symbol& symbol);
// Reads and parses the symbol's SVG, which is kept for every later drawing of it in any colour or
// size; a symbol is otherwise read the first time it is drawn.
void load(const Symbol& symbol);
// The symbol drawn in one colour, `pixelSize` device-independent pixels square, sharp on a screen of
// that pixel ratio. A missing file gives a transparent pixmap.
QPixmap pixmap(const Symbol& symbol, const QColor& color, double pixelSize, qreal devicePixelRatio = 1);
QIcon icon(const Symbol& symbol, const QColor& color, double pixelSize);
// The symbol in a theme colour, drawn each time in the member of the scheme the app is in then, so
// a button that keeps the icon follows a change of scheme.
QIcon icon(const Symbol& symbol, const ThemeColor& color, double pixelSize);

} // namespace Icons

namespace SymbolLiterals {

// Stops compilation with its name in the message when a symbol name is not in the map.
inline void symbolNameNotInIconMap() {}

consteval Symbol operator""_symbol(const char* text, std::size_t length)
{
    const std::optional<Symbol> found = Icons::find(std::string_view(text, length));
    if (!found)
        symbolNameNotInIconMap();
    return *found;
}

} // namespace SymbolLiterals
