#pragma once

// The app's read-only view of Markdown: the kit's blocks laid out one under another, their inline
// text styled with coloured @mentions and links to known tasks. Runs of text blocks share one
// QTextDocument each (`textViews()`), so a hover card can read the laid-out text and its
// "tarvo-task://" anchors; pictures and attached files are widgets of their own in between.
//
// The app state, when given, supplies the known tasks, the people to mention, the client for
// attachments, the target of task links and the scripted demo's notices.

#include <TarvoKit/Client/MarkdownBlock.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewDocument.h>
#include <TarvoZezuzoz/Models/InlineMarkdown.h>

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <vector>

class AppState;
class MarkdownPreviewText;
class QVBoxLayout;

class MarkdownPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr auto emptyText = "Nothing to preview";

    explicit MarkdownPreview(AppState* state = nullptr, QWidget* parent = nullptr);

    void setSource(const QString& source);
    const QString& source() const { return m_source; }
    // The body text size in device-independent pixels; every size of the preview follows it.
    void setBaseSize(double baseSize);
    double baseSize() const { return m_baseSize; }
    // Pictures in their compact form.
    void setThumbnails(bool thumbnails);

    // Runs of consecutive list items form one group; every other block is a group of its own.
    static std::vector<std::vector<MarkdownBlock>> grouped(const std::vector<MarkdownBlock>& blocks);
    // Links each known task id outside links and code.
    static void linkTasks(InlineText& text, const QSet<QString>& known);

    // The ids of the app state's tasks; none without an app state.
    QSet<QString> knownTasks() const;
    // The styled text of one block with this preview's people and known tasks.
    InlineText inlineText(const QString& text) const;
    // What a click on a link does: a known task opens in the app (in the full view when one is open
    // there); other task links do nothing; web and mail links go to the desktop. Returns whether a
    // task link was handled here.
    bool open(const QString& link);
    // The demo's request to open a task reference, when this preview's source holds it.
    void openReference(const QString& id);

    // The text stretches in order, each showing one laid-out document.
    std::vector<MarkdownPreviewText*> textViews() const;
    // The widgets of the groups in order: text stretches, pictures and file chips, or the empty text.
    QList<QWidget*> items() const;

signals:
    // Rebuilt from the source: the text views are new.
    void rebuilt();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void scheduleRebuild();
    void clearItems();
    void addEmptyText();
    void addTextStretch(std::vector<std::vector<MarkdownBlock>>& pending, const MarkdownPreviewStyle& style,
        Qt::ScrollBarPolicy scrolling = Qt::ScrollBarAlwaysOff);
    void addBlockWidget(const MarkdownBlock& block);
    void demoPosted(const QString& name, const QVariant& object, const QVariantMap& details);
    MarkdownPreviewStyle style() const;

    QPointer<AppState> m_state;
    QString m_source;
    double m_baseSize = 13;
    bool m_thumbnails = false;
    bool m_rebuildScheduled = false;
    Scheme m_builtScheme = Scheme::light;
    QSet<QString> m_known;
    QVBoxLayout* m_layout = nullptr;
};
