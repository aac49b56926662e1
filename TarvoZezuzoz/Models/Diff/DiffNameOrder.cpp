#include <TarvoZezuzoz/Models/Diff/DiffNameOrder.h>

#include <QLocale>

namespace {

// Qt's collator compares plain code points under the C locale and ignores the numeric mode there,
// which would put file10 before file2 for everyone who runs with LANG=C.UTF-8; such sessions sort
// as English does.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

} // namespace

DiffNameOrder::DiffNameOrder()
    : m_collator(collationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}
