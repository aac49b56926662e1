#include <TarvoZezuzoz/Components/SymbolLink.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>

#include <QHBoxLayout>

SymbolLink::SymbolLink(const QString& title, Symbol symbol, const Look& look, QWidget* parent)
    : QAbstractButton(parent), m_title(new ThemedLabel(title, look.color, look.font, this)),
      m_symbol(new SymbolView(symbol, look.color, look.symbolSize, this))
{
    setText(title);
    setFont(look.font);
    // A button's parts would take its button-text role and draw the title in the button's text
    // colour; the link's parts draw in their own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(look.spacing);
    m_title->setObjectName(QStringLiteral("symbolLink.title"));
    m_symbol->setObjectName(QStringLiteral("symbolLink.symbol"));
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The parts only show; the press goes to the link wherever it lands on it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(row->sizeHint());
}

// The text and the symbol draw themselves.
void SymbolLink::paintEvent(QPaintEvent*) {}
