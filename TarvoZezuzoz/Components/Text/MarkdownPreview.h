#pragma once

// The app's read-only view of Markdown: the kit's blocks laid out one under another, their inline
// text styled with coloured @mentions and links to known tasks. Runs of text blocks share one
// QTextDocument each (`textViews()`), so a hover card can read the laid-out text and its
// "tarvo-task://" anchors; pictures and attached files are widgets of their own in between.
//
// A long text is cut into stretches of a bounded size. The stretches in and near the visible part
// of the enclosing scroll area are written and laid out at once; the others hold a room of a height
// guessed from their line counts, with no widget yet, and are written in short slices while the
// event loop is idle, nearest first, or at once when they scroll near. A stretch above the visible
// part that changes its height moves the scroll position along, so what the person looks at stays
// where it is. The items are grouped in sections of a few dozen, so that showing one walks its
// section, not every item.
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

#include <functional>
#include <optional>
#include <vector>

class AppState;
class QAbstractScrollArea;
class QSpacerItem;
class QTimer;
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
    // For text from outside the app: only https addresses and task links stay links and open.
    void setSecureLinksOnly(bool secure);
    bool secureLinksOnly() const { return m_secureLinksOnly; }

    // Runs of consecutive list items form one group; every other block is a group of its own.
    static std::vector<std::vector<MarkdownBlock>> grouped(const std::vector<MarkdownBlock>& blocks);
    // Links each known task id outside links and code.
    static void linkTasks(InlineText& text, const QSet<QString>& known);

    // The ids of the app state's tasks; none without an app state.
    QSet<QString> knownTasks() const;
    // The styled text of one block with this preview's people and known tasks.
    InlineText inlineText(const QString& text) const;
    // What a click on a link does: a known task opens in the app (in the full view when one is open
    // there); other task links do nothing; web and mail links go to the app's link opener (none
    // without an app state). Returns whether a task link was handled here.
    bool open(const QString& link);
    // The demo's request to open a task reference, when this preview's source holds it.
    void openReference(const QString& id);

    // The text stretches written so far, in order, each showing one laid-out document.
    std::vector<MarkdownPreviewText*> textViews() const;
    // The widgets of the groups in order: the text stretches written so far, pictures and file chips,
    // or the empty text.
    QList<QWidget*> items() const;
    // Whether every stretch holds its written text, laid out at the preview's width.
    bool isComplete() const { return m_unwritten.empty(); }
    // How many stretches reaching into the area, in the preview's coordinates, wait for their text.
    int unwrittenIn(const QRect& area) const;

signals:
    // Rebuilt from the source: the text views are new.
    void rebuilt();
    // A stretch coming near got its text view.
    void textViewMade(MarkdownPreviewText* view);
    // The last text view waiting for its text got it.
    void completed();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The groups of one text view, in its section: a room in the section's layout until written.
    struct Stretch {
        QWidget* section = nullptr;
        QSpacerItem* room = nullptr;
        MarkdownPreviewText* view = nullptr;
        std::vector<std::vector<MarkdownBlock>> groups;
        std::size_t size = 0;
        std::size_t index = 0;
    };
    // An item of a section by its place in the section's layout, which a room and the view made in
    // its stead share.
    struct Place {
        QWidget* section = nullptr;
        int index = 0;
    };

    void rebuild();
    void scheduleRebuild();
    void clearItems();
    void addEmptyText();
    void addTextStretch(Stretch& pending);
    MarkdownPreviewText& makeTextView(Stretch& stretch);
    void addBlockWidget(const MarkdownBlock& block);
    QWidget* nextSection();
    void addWidgetItem(QWidget& item, int height, Qt::Alignment alignment = {});
    QRect nextPlace(QWidget& section, int height);
    static QRect placeOf(const Stretch& stretch);
    static int heightOf(const Stretch& stretch);
    QList<QWidget*> sections() const;
    void setLayoutsEnabled(bool enabled);
    void placeInTabOrder(MarkdownPreviewText& view);
    MarkdownPreviewText* textViewAbove(const MarkdownPreviewText& view) const;
    void demoPosted(const QString& name, const QVariant& object, const QVariantMap& details);
    MarkdownPreviewStyle style() const;

    void followScrollArea();
    void scrollToShow(MarkdownPreviewText& view, const QRect& area);
    QRect nearArea() const;
    void writeIn(const QRect& area);
    void writeNear();
    void writeSlice();
    std::vector<Stretch>::iterator write(std::vector<Stretch>::iterator stretch);
    void widthChanging(int width);
    void finishWriting();
    void keepingViewStill(const std::function<void()>& change);
    std::optional<Place> firstReachingInto(const QWidget& viewport) const;
    static int topOf(const Place& place, const QWidget& viewport);

    QPointer<AppState> m_state;
    QString m_source;
    double m_baseSize = 13;
    bool m_thumbnails = false;
    bool m_secureLinksOnly = false;
    bool m_rebuildScheduled = false;
    bool m_writing = false;
    bool m_completionDue = false;
    Scheme m_builtScheme = Scheme::light;
    QSet<QString> m_known;
    MarkdownPreviewStyle m_builtStyle;
    std::optional<MarkdownPreviewHeights> m_heights;
    QString m_builtSource;
    std::vector<int> m_keptHeights;
    // Waiting to be written, or written and put aside until they are laid out at a new width.
    std::vector<Stretch> m_unwritten;
    std::vector<Stretch> m_written;
    QTimer* m_sliceTimer = nullptr;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QMetaObject::Connection m_scrolled;
    int m_nextTop = 0;
    std::size_t m_stretchesMade = 0;
    QVBoxLayout* m_layout = nullptr;
};
