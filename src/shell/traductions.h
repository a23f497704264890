#pragma once
// The texts Qt draws itself (file dialogs, the context menu of a text box,
// standard buttons) in French: Qt's own French translations, as the
// system installs them, with the French locale.

class QCoreApplication;

/// Installs Qt's French translations on the application and makes French
/// the default locale. False when the translations are not installed (Qt's
/// texts then stay in English).
bool InstalleTraductionsQt(QCoreApplication &application);
