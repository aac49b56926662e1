#pragma once

// The usage limit of one agent account on one machine, inside the set-up sheet: the account's
// product, plan and name, then one row per window the account reports (its 5-hour session and its
// week) with a switch for the cap, the cap's level, the window's use against it and what that
// leaves. It holds no state of its own: it shows the limit it was last given and tells each change
// as the whole new limit, which the sheet stores in its working copy.

#include <TarvoZezuzoz/Models/Machine.h>
#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AccountLimitEditor final : public QWidget {
    Q_OBJECT

public:
    AccountLimitEditor(UsageAccount account, UsageLimit limit, QWidget* parent = nullptr);
    ~AccountLimitEditor() override;

    const UsageAccount& account() const { return m_account; }
    const UsageLimit& limit() const { return m_limit; }
    void setLimit(const UsageLimit& limit);

signals:
    void limitEdited(const UsageLimit& limit);

private:
    struct CapRow;

    void buildHeader();
    void addCapRow(const QString& title, const QString& name, const UsageWindow& window, std::optional<double> UsageLimit::*cap);
    void edit(std::optional<double> UsageLimit::*cap, std::optional<double> value);
    void refresh();

    UsageAccount m_account;
    UsageLimit m_limit;
    std::vector<std::unique_ptr<CapRow>> m_rows;
};
