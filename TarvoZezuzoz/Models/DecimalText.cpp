#include <TarvoZezuzoz/Models/DecimalText.h>

#include <QLocale>
#include <QString>

#include <cmath>

std::string decimalText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text.toStdString();
}
