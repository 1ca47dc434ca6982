#pragma once
#include "core/Result.h"
#include <QByteArray>
#include <QString>

namespace korvane {

/// The autofill files the browser extension reads, in the documents folder: created readable
/// by the user alone (files 0600, folders 0700), in the format the extension expects.
namespace AutofillFiles {
/// "personal-autofill/<space id>".
Result<QString> writePersonal(const QString& spaceId, const QByteArray& json);
/// "business-autofill/<space id>/<vault id>" or "pelm-autofill/<space id>/<vault id>".
Result<QString> writeVault(bool isPelm, const QString& spaceId, const QString& vaultId, const QByteArray& json);
} // namespace AutofillFiles

} // namespace korvane
