#pragma once

#include "refdata/Person.h"
#include "settings/Options.h"

#include <optional>

#include <QHash>
#include <QString>

namespace moque::app {

// State that the main window keeps for the whole run and every other window reads.
struct Session
{
    // Template of the open entry window: 0 before any, -1 once it closed. The
    // entry window alone writes it, as a template is chosen and as it closes;
    // other windows read it when no template was handed to them.
    int currentTemplateId = 0;
    QString currentUserName;         // logged-in user, empty when nobody logged in
    QString currentRoleName;
    bool printerReady = false;       // a print job may be started
    QString billPrinterName;         // printer chosen by setDefaultPrinter
    settings::SysParams params;      // the option flags
    std::optional<refdata::Person> defaultIssuer; // new bills start with it when the option is on
    // The export invoice's exchange rate last used per currency in this run:
    // the next invoice in that currency starts with it.
    QHash<QString, QString> exchangeRates;
};

// The printer setDefaultPrinter selects: the index of the first installed
// printer whose name equals the trimmed name (or, when that is empty, the
// stored option) without regard to case; with neither, the only real printer
// when there is exactly one; -1 when nothing is to change.
int choosePrinter(const QStringList &installed, const QString &name, const QString &storedOption);

// Today's day stamp for HideADPanelDate: year + month + day added as numbers.
int dayStamp(int year, int month, int day);

} // namespace moque::app
