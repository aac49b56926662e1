#include "MockupsSection.h"

#include "MockViews.h"
#include "MockupTabs.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Components/SoftShadow.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/SteeringRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Artifacts/PageViewerView.h>
#include <TarvoZezuzoz/Views/Artifacts/SandboxedPage.h>
#include <TarvoZezuzoz/Views/Risk/PlainControl.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <tuple>

using namespace SymbolLiterals;

namespace {

QString mockupText(const std::string& text)
{
    return QString::fromStdString(text);
}

QHBoxLayout* mockupRow(int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// The change request's field lies on a card-coloured box outlined in the planning colour at half
// strength, the text field without a frame of its own.
ThemeColor draftOutline()
{
    ThemeColor outline = Theme::State::planning;
    outline.light.alpha = outline.dark.alpha = 0.5;
    return outline;
}

// The canvas: the dotted backdrop behind the mock, clipped to a rounded outline, with the shadows
// its browser frames and terminal panels cast on it.
class MockCanvas final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.save();
        painter.setClipPath(shape);
        DotGrid::paint(painter, rect(), *this);
        for (const BrowserFrame* frame : findChildren<BrowserFrame*>())
            SoftShadow{0.10, 12, 4}.paint(painter, placed(*frame), 9);
        for (const TerminalMock* terminal : findChildren<TerminalMock*>())
            SoftShadow{0.15, 12, 4}.paint(painter, placed(*terminal), 9);
        painter.restore();
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
    }

private:
    QRectF placed(const QWidget& mock) const { return QRectF(QRect(mock.mapTo(this, QPoint(0, 0)), mock.size())); }
};

// An HTML mockup's page, shown without its scripts, with the button that opens it large; a double
// click anywhere on the page opens it large too.
class MockupPage final : public QWidget {
public:
    MockupPage(const std::string& html, std::function<void()> openLarge, QWidget* parent)
        : QWidget(parent), m_open(std::move(openLarge)), m_page(new SandboxedPage(false, this))
    {
        setObjectName(QStringLiteral("mockups.page"));
        setFixedHeight(380);
        m_page->setHtml(QString::fromStdString(html));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
        auto* expand = new ExpandPageButton(this);
        QObject::connect(expand, &ExpandPageButton::clicked, this, [this] { m_open(); });
        watch(&m_page->view());
    }

protected:
    // The web view hands its input to a child it makes when it first draws, so each child it adds is
    // watched as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
        if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_open();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    std::function<void()> m_open;
    SandboxedPage* m_page;
};

} // namespace

MockupsSection::MockupsSection(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)),
      m_compare(MockupsRules::startingCompare(state.appDefaults().string("mockview")))
{
    setObjectName(QStringLiteral("MockupsSection"));
    if (const ZezuzozTask* task = m_state.taskSource().task(m_taskID))
        m_selected = MockupsRules::startingSelection(task->mockups, m_state.appDefaults().string("mockup"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(pickerRow());
    m_parts.emplace(*column, 1);
    column->addWidget(changeBox());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TaskSection(tr("Mockups"), content, this));
    // Height to spare stays below the section, which keeps its parts together under its title.
    layout->addStretch(1);
    m_later = std::make_unique<CoalescedCall>(*this, [this] { refresh(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_later->schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name) {
        const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
        const Mockup* current = task ? MockupsRules::current(task->mockups, m_selected) : nullptr;
        if (name == QLatin1String("PageViewerView.demoOpen") && current && std::holds_alternative<Mockup::Html>(current->kind)
            && !m_state.lightbox())
            openLarge();
    });
    refresh();
}

MockupsSection::~MockupsSection() = default;

QWidget* MockupsSection::changeBox()
{
    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("mockups.changeBox"));
    QHBoxLayout* row = mockupRow(8);
    m_box->setLayout(row);
    auto* frame = new CardFrame(8, Theme::cardBG, draftOutline(), m_box);
    frame->setObjectName(QStringLiteral("mockups.draftFrame"));
    frame->setFixedHeight(32);
    QHBoxLayout* inside = mockupRow(0);
    inside->setContentsMargins(10, 0, 10, 0);
    frame->setLayout(inside);
    m_draft = new QLineEdit(frame);
    m_draft->setObjectName(QStringLiteral("mockups.draft"));
    m_draft->setPlaceholderText(tr("e.g. Put the countdown in the banner, not the button"));
    m_draft->setFrame(false);
    m_draft->setFont(Theme::font(12.5));
    Theme::clearBase(*m_draft);
    m_draft->installEventFilter(this);
    connect(m_draft, &QLineEdit::returnPressed, this, &MockupsSection::send);
    inside->addWidget(m_draft);
    auto* sendButton = new PrimaryButton(tr("Send"), std::nullopt, Theme::State::planning, m_box);
    sendButton->setObjectName(QStringLiteral("mockups.send"));
    sendButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(sendButton, &QAbstractButton::clicked, this, &MockupsSection::send);
    row->addWidget(frame, 1);
    row->addWidget(sendButton);
    m_box->hide();
    return m_box;
}

// Escape in the draft closes the box as "Cancel" does, keeping the text; the field claims the key
// before any shortcut of the window that would close the page or panel around it.
bool MockupsSection::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != m_draft || !key)
        return QWidget::eventFilter(watched, event);
    const auto& press = static_cast<const QKeyEvent&>(*event);
    if (press.key() != Qt::Key_Escape || press.modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        setCommenting(false);
    return true;
}

QString MockupsSection::draft() const
{
    return m_draft->text();
}

void MockupsSection::select(const std::string& mockupID)
{
    m_selected = mockupID;
    refresh();
}

void MockupsSection::setCompare(MockupsRules::Compare compare)
{
    m_compare = compare;
    refresh();
}

// Opening the box puts the caret in its field, ready for the request to be typed.
void MockupsSection::setCommenting(bool commenting)
{
    const bool opens = commenting && !m_commenting;
    m_commenting = commenting;
    refresh();
    if (opens && m_box->isVisibleTo(this))
        m_draft->setFocus(Qt::OtherFocusReason);
}

// The draft stays until the request was handed over or recorded, so an offline request is not lost.
void MockupsSection::send()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const Mockup* current = task ? MockupsRules::current(task->mockups, m_selected) : nullptr;
    if (!current)
        return;
    const Mockup mockup = *current;
    const std::string text = m_draft->text().toStdString();
    if (m_state.demo().requestMockupChange(m_taskID, mockup, text) || QString::fromStdString(text).trimmed().isEmpty()) {
        m_draft->clear();
        m_commenting = false;
    }
    refresh();
}

void MockupsSection::openLarge()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const Mockup* current = task ? MockupsRules::current(task->mockups, m_selected) : nullptr;
    const auto* html = current ? std::get_if<Mockup::Html>(&current->kind) : nullptr;
    if (html)
        m_state.showLightbox(ProofLightbox{ProofLightbox::Page{html->html, current->title, false}});
}

void MockupsSection::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const Mockup* current = task ? MockupsRules::current(task->mockups, m_selected) : nullptr;
    // Shown and hidden in its page; a section standing alone is shown by whoever holds it.
    if (!current)
        return hide();
    if (parentWidget())
        show();
    const ZezuzozTask shownTask = *task;
    const Mockup shown = *current;
    const bool canRequest = Steering::canRequestMockupChange(shownTask);
    const std::string reviewer = ZezuzozData::reviewer().name;
    m_tabs->bind(task->mockups, shown.id);
    const MockupsRules::RowEnd end = MockupsRules::rowEnd(shownTask.state, shown);
    m_rowEnd->show({m_rowEnd->versioned("end", std::make_tuple(end, m_compare))}, [&](const std::string&) { return rowEnd(end); });
    const std::vector<std::string> keys{
        m_parts->versioned("canvas", std::make_tuple(shown, shownTask.state, m_compare)),
        m_parts->versioned("notes", std::make_tuple(shown, shownTask.state, canRequest, m_commenting, MockupsRules::statusLine(shown, shownTask, reviewer))),
    };
    m_parts->show(keys, [&](const std::string& key) -> QWidget* {
        if (key.starts_with("canvas"))
            return canvas(shownTask, shown);
        return notes(shownTask, shown);
    });
    // The change box opens and closes in place along the quick spring.
    static const Transition boxMotion = Transition::fade(Springs::quick);
    Transitions::setShown(*m_box, m_commenting && canRequest, boxMotion);
}

QWidget* MockupsSection::pickerRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("mockups.picker"));
    QHBoxLayout* line = mockupRow(6);
    row->setLayout(line);
    m_tabs = new MockupTabs([this](const std::string& id) { select(id); }, row);
    line->addWidget(m_tabs);
    line->addStretch(1);
    m_rowEnd.emplace(*line, 2);
    return row;
}

QWidget* MockupsSection::rowEnd(MockupsRules::RowEnd end)
{
    switch (end) {
    case MockupsRules::RowEnd::approvedWithPlan: {
        // Wraps when the tabs leave it too little of a narrow row.
        auto* note = ThemedLabel::wrapped(tr("Approved together with the plan"), Theme::textFaint, Theme::font(11.5), nullptr, QStringLiteral("mockups.withPlan"));
        note->setAsksForOneLine(true);
        return note;
    }
    case MockupsRules::RowEnd::compareControl: {
        auto* control = new SegmentedControl;
        control->setObjectName(QStringLiteral("mockups.compare"));
        for (const MockupsRules::Compare compare : MockupsRules::allCompares)
            control->addSegment(QString::fromUtf8(MockupsRules::title(compare).data()), int(compare))
                ->setObjectName(QStringLiteral("mockups.compare.") + QString::number(int(compare)));
        control->choose(int(m_compare));
        connect(&control->group(), &QButtonGroup::idClicked, this, [this](int id) { setCompare(static_cast<MockupsRules::Compare>(id)); });
        return control;
    }
    case MockupsRules::RowEnd::nothing: return nullptr;
    }
    return nullptr;
}

QWidget* MockupsSection::canvas(const ZezuzozTask& task, const Mockup& current)
{
    auto* area = new MockCanvas(nullptr);
    area->setObjectName(QStringLiteral("mockups.canvas"));
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);
    if (const auto* terminal = std::get_if<Mockup::Terminal>(&current.kind)) {
        layout->addWidget(new TerminalMock(terminal->lines, area));
        return area;
    }
    if (const auto* html = std::get_if<Mockup::Html>(&current.kind)) {
        auto* frame = new BrowserFrame(html->url, new MockupPage(html->html, [this] { openLarge(); }, nullptr), area);
        frame->setMaximumWidth(640);
        layout->addWidget(frame);
        return area;
    }
    const auto& screen = std::get<Mockup::Screen>(current.kind);
    for (const MockupsRules::Frame& each : MockupsRules::frames(task.state, m_compare)) {
        auto* column = new QWidget(area);
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        if (each.caption)
            stack->addWidget(new ThemedLabel(mockupText(*each.caption), Theme::textMuted, Theme::font(11.5, QFont::Medium), column));
        auto* frame = new BrowserFrame(screen.url, new MockScreen(screen.screen, each.built, each.callouts, each.compact), column);
        stack->addWidget(frame);
        stack->addStretch(1);
        if (!each.caption)
            column->setMaximumWidth(560);
        layout->addWidget(column, 1, Qt::AlignTop);
    }
    return area;
}

QWidget* MockupsSection::notes(const ZezuzozTask& task, const Mockup& current)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("mockups.notes"));
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    if (const auto match = MockupsRules::matchText(task.state, current)) {
        QHBoxLayout* row = mockupRow(8);
        row->addWidget(new SymbolView(MockupsRules::fullMatch(*current.match) ? "checkmark.seal.fill"_symbol : "checkmark.seal"_symbol,
                                      Theme::State::merged, 12, box));
        auto* text = new ThemedLabel(mockupText(*match), Theme::text, Theme::font(12, QFont::Medium), box);
        text->setObjectName(QStringLiteral("mockups.match"));
        row->addWidget(text, 1);
        stack->addLayout(row);
        for (const std::string& difference : current.differences) {
            QHBoxLayout* line = mockupRow(8);
            line->setContentsMargins(2, 0, 0, 0);
            line->addWidget(new SymbolView("plusminus"_symbol, Theme::State::awaitingApproval, 11, box), 0, Qt::AlignTop);
            auto* shown = ThemedLabel::wrapped(mockupText(difference), Theme::textMuted, Theme::font(12), box, QStringLiteral("mockups.difference"));
            line->addWidget(shown, 1);
            stack->addLayout(line);
        }
    }
    int number = 1;
    for (const std::string& note : current.notes) {
        QHBoxLayout* row = mockupRow(9);
        row->addWidget(new CalloutDot(number++, box), 0, Qt::AlignTop);
        ThemeColor faded = Theme::text;
        faded.light.alpha = faded.dark.alpha = 0.9;
        auto* text = ThemedLabel::wrapped(mockupText(note), faded, Theme::font(12.5), box, QStringLiteral("mockups.note"));
        row->addWidget(text, 1);
        stack->addLayout(row);
    }
    QHBoxLayout* status = mockupRow(10);
    status->setContentsMargins(0, 2, 0, 0);
    // The status colour in the scheme on show, light or dark.
    auto* dot = new ColorDot(ThemeColor::of(MockupsRules::statusColor(current.status)), box);
    dot->setObjectName(QStringLiteral("mockups.statusDot"));
    dot->setFixedSize(6, 6);
    auto* line = new ThemedLabel(mockupText(MockupsRules::statusLine(current, task, ZezuzozData::reviewer().name)), Theme::textMuted, Theme::font(12), box);
    line->setObjectName(QStringLiteral("mockups.status"));
    QHBoxLayout* word = mockupRow(5);
    word->addWidget(dot);
    word->addWidget(line);
    status->addLayout(word);
    status->addStretch(1);
    if (Steering::canRequestMockupChange(task)) {
        auto* request = new PlainControl(m_commenting ? tr("Cancel") : tr("Request a change to this mockup"),
                                         {std::nullopt, Theme::State::planning, Theme::font(12, QFont::Medium), false}, box);
        request->setObjectName(QStringLiteral("mockups.request"));
        connect(request, &QAbstractButton::clicked, this, [this] { setCommenting(!m_commenting); });
        status->addWidget(request);
    }
    stack->addLayout(status);
    return box;
}
