#include <TarvoZezuzoz/Platform/Theme.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace Theme {

namespace {

// What a follower keeps in step; a widget has at most one follower of each kind but `other`.
enum class Kind { other, styleSheet, colors, palette };

struct Follower {
    QPointer<QWidget> widget;
    Kind kind;
    std::function<void(QWidget&, Scheme)> apply;
};

std::vector<Follower>& followers()
{
    static std::vector<Follower> all;
    return all;
}

void forgetGone()
{
    std::erase_if(followers(), [](const Follower& follower) { return follower.widget.isNull(); });
}

} // namespace

QFont uiFont()
{
    return font(13);
}

QFont font(double pixelSize, QFont::Weight weight)
{
    QFont result = QApplication::font();
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

QFont monospacedFont(double pixelSize, QFont::Weight weight)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    result.setPixelSize(qRound(pixelSize));
    result.setWeight(weight);
    return result;
}

ThemeColor State::of(TaskState state)
{
    return ThemeColor::of(color(state));
}

namespace {

QPalette paletteMade(Scheme scheme)
{
    const QColor background = editorBG.in(scheme);
    // Built from the scheme's button and window colours, so the light, mid, dark and shadow shades
    // that styles draw bevels and the etching of disabled text with belong to the scheme too.
    QPalette result(raised.in(scheme), background);
    const QColor foreground = text.in(scheme);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        result.setColor(role, background);
    result.setColor(QPalette::AlternateBase, raised.in(scheme));
    result.setColor(QPalette::Button, raised.in(scheme));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(role, foreground);
    result.setColor(QPalette::PlaceholderText, textFaint.in(scheme));
    result.setColor(QPalette::Highlight, accent.in(scheme));
    result.setColor(QPalette::HighlightedText, onAccent.in(scheme));
    result.setColor(QPalette::Link, accent.in(scheme));
    result.setColor(QPalette::ToolTipBase, tooltipBG.in(scheme));
    result.setColor(QPalette::ToolTipText, tooltipText.in(scheme));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, textFaint.in(scheme));
    return result;
}

} // namespace

// Made once per scheme from the fixed colours: every kept picture of a widget (avatars, presence
// tags) sets one on the widget it draws, and making it cost more than a copy, which shares it.
QPalette palette(Scheme scheme)
{
    static const QPalette light = paletteMade(Scheme::light);
    static const QPalette dark = paletteMade(Scheme::dark);
    return scheme == Scheme::dark ? dark : light;
}

namespace {

void add(QWidget& widget, Kind kind, std::function<void(QWidget&, Scheme)> apply, bool now)
{
    // Gone widgets are dropped as the list grows, so a long run of made and deleted ones leaves none behind.
    static std::size_t pruneAt = 256;
    if (followers().size() >= pruneAt) {
        forgetGone();
        pruneAt = std::max<std::size_t>(256, followers().size() * 2);
    }
    if (now)
        apply(widget, schemeOf(widget));
    // Setting it again, as a refresh does, replaces the last of the same kind.
    const auto same = std::find_if(followers().begin(), followers().end(), [&widget, kind](const Follower& follower) {
        return kind != Kind::other && follower.kind == kind && follower.widget == &widget;
    });
    if (same != followers().end())
        same->apply = std::move(apply);
    else
        followers().push_back({&widget, kind, std::move(apply)});
}

} // namespace

void follow(QWidget& widget, std::function<void(QWidget&, Scheme)> apply)
{
    add(widget, Kind::other, std::move(apply), false);
}

void setStyleSheet(QWidget& widget, std::function<QString(Scheme)> make)
{
    add(widget, Kind::styleSheet, [make = std::move(make)](QWidget& styled, Scheme scheme) { styled.setStyleSheet(make(scheme)); }, true);
}

void setStyleSheet(QWidget& widget, const QString& sheet)
{
    setStyleSheet(widget, [sheet](Scheme) { return sheet; });
}

void setEnabledColor(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, color);
}

void setColors(QWidget& widget, std::vector<RoleColor> colors)
{
    add(widget, Kind::colors, [colors = std::move(colors)](QWidget& coloured, Scheme scheme) {
        QPalette palette = coloured.palette();
        for (const RoleColor& color : colors)
            setEnabledColor(palette, color.role, color.color.in(scheme));
        coloured.setPalette(palette);
    }, true);
}

void clearBase(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    widget.setPalette(palette);
}

void followPalette(QWidget& widget, const QWidget& host)
{
    add(widget, Kind::palette, [host = QPointer<const QWidget>(&host)](QWidget& follower, Scheme) {
        if (host)
            follower.setPalette(host->palette());
    }, true);
}

void schemeChanged()
{
    forgetGone();
    // An apply may make widgets that follow too; they start in the new scheme, so only those known
    // now are brought to it.
    const std::vector<Follower> now = followers();
    for (const Follower& follower : now)
        if (follower.widget)
            follower.apply(*follower.widget, schemeOf(*follower.widget));
    // A window may hear of the new palette after the followers of its widgets ran (one never shown
    // does so last), and they then read the old scheme from it: followers run once more when every
    // palette is the new one. Style sheets are not set again: that polishes the widget once more,
    // dropping the roles set on it since.
    QMetaObject::invokeMethod(
        qApp,
        [now] {
            for (const Follower& follower : now)
                if (follower.widget && follower.kind != Kind::styleSheet)
                    follower.apply(*follower.widget, schemeOf(*follower.widget));
        },
        Qt::QueuedConnection);
}

} // namespace Theme
