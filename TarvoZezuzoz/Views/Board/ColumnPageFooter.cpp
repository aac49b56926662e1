#include "ColumnPageFooter.h"

#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr double footerTextSize = 11.5;
constexpr double footerSpinnerSize = 10;

// A button drawn as its text alone, in the muted colour.
class FooterTextButton final : public QAbstractButton {
public:
    FooterTextButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setFont(Theme::font(footerTextSize, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 4, fontMetrics().height() + 4}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

ColumnPageFooter::ColumnPageFooter(Board::Page page, Clock& clock, QWidget* parent)
    : QWidget(parent), m_page(page), m_clock(clock), m_text(new ThemedLabel(text(), Theme::textFaint, Theme::font(footerTextSize), this)),
      m_showAll(new FooterTextButton(tr("Show all"), this))
{
    setObjectName(QStringLiteral("ColumnPageFooter"));
    m_text->setObjectName(QStringLiteral("ColumnPageFooter.text"));
    m_showAll->setObjectName(QStringLiteral("ColumnPageFooter.showAll"));
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(6);
    row->addWidget(new Spinner(footerSpinnerSize, this));
    row->addWidget(m_text);
    row->addStretch(1);
    row->addWidget(m_showAll);
    connect(m_showAll, &QAbstractButton::clicked, this, &ColumnPageFooter::all);
}

QString ColumnPageFooter::text() const
{
    return tr("Showing %1 of %2").arg(m_page.visible).arg(m_page.total);
}

void ColumnPageFooter::setPage(Board::Page page)
{
    if (page == m_page)
        return;
    setInView(false);
    m_page = page;
    m_text->setText(text());
}

void ColumnPageFooter::setInView(bool inView)
{
    if (inView == m_inView)
        return;
    m_inView = inView;
    if (!inView)
        return cancelWait();
    m_wait = new QObject(this);
    m_clock.after(nextPageDelay, m_wait, [this] {
        // The request's own context goes once the request has run, never while it runs.
        m_wait->deleteLater();
        m_wait.clear();
        emit more();
    });
}

void ColumnPageFooter::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_inView = false;
    cancelWait();
}

void ColumnPageFooter::cancelWait()
{
    delete m_wait.data();
}
