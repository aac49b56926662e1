#include <TarvoZezuzoz/Components/WindowSheet.h>

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Platform/Transition.h>

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The card grows from a hair smaller over a backdrop that fades in, and goes the same way.
const Transition& sheetMotion()
{
    static const Transition motion = Transition::scaleFade(0.97, Transition::Anchor::centre, Springs::overlayIn, Springs::quick);
    return motion;
}

// The card the dialog lies on.
class SheetCard final : public QWidget {
public:
    explicit SheetCard(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("windowSheet.card")); }

protected:
    void paintEvent(QPaintEvent*) override { paintCardSurface(*this, WindowSheet::cornerRadius, Theme::cardBG, Theme::stroke); }
};

} // namespace

WindowSheet* WindowSheet::present(QDialog& dialog, QWidget& window)
{
    auto* sheet = new WindowSheet(dialog, window);
    dialog.open();
    sheet->place();
    sheet->show();
    sheet->raise();
    sheet->focusFirstField();
    Transitions::enterOverlay(*sheet, *sheet->m_card, sheetMotion());
    return sheet;
}

WindowSheet::WindowSheet(QDialog& dialog, QWidget& window)
    : QWidget(&window), m_dialog(&dialog), m_dialogGoesWhenClosed(dialog.testAttribute(Qt::WA_DeleteOnClose)),
      m_card(new SheetCard(this))
{
    setObjectName(QStringLiteral("windowSheet"));
    setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 0, 0, 0);
    dialog.setParent(m_card, Qt::Widget);
    dialog.setAutoFillBackground(false);
    // Placed by the card, not centred over the screen as a window would be.
    dialog.setAttribute(Qt::WA_Moved);
    layout->addWidget(&dialog);
    window.installEventFilter(this);
    // A dialog that grows after it opened (an answer arriving, a part added) asks its card for room.
    m_card->installEventFilter(this);
    // The sheet goes in the next pass of the event loop once its dialog finishes, with the dialog when
    // that one goes when closed; a dialog the caller keeps goes back to being a hidden window of its own.
    connect(&dialog, &QDialog::finished, this, [this] {
        pictureLeaving();
        leaveSoon();
    });
    connect(&dialog, &QObject::destroyed, this, &WindowSheet::leaveSoon);
}

WindowSheet::~WindowSheet()
{
    if (m_dialog)
        m_dialog->disconnect(this);
}

void WindowSheet::leaveSoon()
{
    hide();
    QTimer::singleShot(0, parentWidget(), [sheet = QPointer<WindowSheet>(this)] {
        if (sheet)
            sheet->leave();
    });
}

// The dialog hid as it finished: the card is pictured with the dialog drawn back onto it.
void WindowSheet::pictureLeaving()
{
    if (!m_dialog || !isVisible())
        return;
    QPixmap picture = m_card->grab();
    {
        QPainter painter(&picture);
        m_dialog->render(&painter, m_dialog->pos(), QRegion(), QWidget::DrawChildren);
    }
    Transitions::leaveOverlay(*this, *m_card, picture, sheetMotion());
}

void WindowSheet::leave()
{
    if (m_dialog && m_dialogGoesWhenClosed)
        delete m_dialog.data();
    else if (m_dialog)
        m_dialog->setParent(parentWidget(), Qt::Dialog);
    delete this;
}

void WindowSheet::place()
{
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const QSize room = window->size().shrunkBy(QMargins(margin, margin, margin, margin)).expandedTo(QSize(1, 1));
    QSize wanted = m_card->sizeHint().expandedTo(m_card->minimumSizeHint()).boundedTo(room);
    // Wrapped text needs its height for the width it gets, more than a size hint guesses.
    if (m_card->layout()->hasHeightForWidth())
        wanted.setHeight(std::min(std::max(wanted.height(), m_card->layout()->totalHeightForWidth(wanted.width())), room.height()));
    m_card->setGeometry(QRect(QPoint((width() - wanted.width()) / 2, (height() - wanted.height()) / 2), wanted));
}

void WindowSheet::focusFirstField()
{
    if (!m_dialog)
        return;
    for (QWidget* next = m_dialog->nextInFocusChain(); next && next != m_dialog; next = next->nextInFocusChain())
        if (m_dialog->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(m_dialog) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    m_dialog->setFocus(Qt::OtherFocusReason);
}

bool WindowSheet::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize) || (watched == m_card && event->type() == QEvent::LayoutRequest))
        place();
    return QWidget::eventFilter(watched, event);
}

void WindowSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor dim = Qt::black;
    dim.setAlphaF(schemeOf(*this) == Scheme::dark ? 0.45f : 0.25f);
    painter.fillRect(rect(), dim);
}

// A click beside the sheet lands on the backdrop, never on the page under it.
void WindowSheet::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
