#pragma once

// A read-only value on one line, cut in the middle when long, selectable.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>

#include <QString>

class ThemedLabel;

class SettingsValueRow final : public SettingsRow {
    Q_OBJECT

public:
    SettingsValueRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
    ThemedLabel* m_value;
};
