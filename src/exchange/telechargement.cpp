/*
 * Shows a download's progress in a modal dialog and runs the NetSoins download. The dialog is
 * built only when a QApplication runs; otherwise progression() returns a callback that always
 * answers true, so a run without widgets downloads with no window. Given the bytes done and the
 * total, the callback updates the bar in kilobytes and the label. It pumps events so the dialog
 * repaints and its cancel button reacts, and it returns false once cancel was pressed. The
 * callback holds this, so it must not be called after the window is destroyed.
 */
#include "exchange/telechargement.h"

#include "platform/net/distant.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>

FenetreTelechargement::FenetreTelechargement(const QString &fichier) : m_fichier(fichier)
{
    // A bare QCoreApplication has no widgets: m_dialogue stays null and the callback does nothing.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_dialogue = std::make_unique<QProgressDialog>();
    m_dialogue->setObjectName(QStringLiteral("ProgressionTelechargement"));
    m_dialogue->setWindowTitle(QStringLiteral("Téléchargement en cours ..."));
    m_dialogue->setLabelText(QStringLiteral("Fichier : %1").arg(fichier));
    m_dialogue->setCancelButtonText(QStringLiteral("Annuler"));
    m_dialogue->setWindowModality(Qt::ApplicationModal);
    m_dialogue->setMinimumDuration(400);
    // A range of 0..0 shows a busy bar until a total is known.
    m_dialogue->setRange(0, 0);
    m_dialogue->setAutoClose(false);
    m_dialogue->setAutoReset(false);
}

FenetreTelechargement::~FenetreTelechargement() = default;

net::Progression FenetreTelechargement::progression()
{
    return [this](qint64 fait, qint64 total) {
        if (!m_dialogue)
            return true;
        if (total > 0) {
            // In kilobytes, so that large files stay within the bar's range.
            m_dialogue->setMaximum(int(std::min<qint64>(total / 1024 + 1, 1 << 30)));
            // For a total of 5,000,000 bytes the maximum is 4883; at 2,500,000 bytes the value is
            // 2441. The +1 keeps the maximum above zero for a total under 1024 bytes.
            m_dialogue->setValue(int(std::min<qint64>(fait / 1024, 1 << 30)));
        } else {
            m_dialogue->setValue(0);
        }
        m_dialogue->setLabelText(QStringLiteral("Fichier : %1\nProgression : %2 Ko")
                                     .arg(m_fichier, QLocale(QLocale::French).toString(fait / 1024)));
        QCoreApplication::processEvents();
        return !m_dialogue->wasCanceled();
    };
}

// The address is trimmed and an empty body posted; everything else passes through unchanged.
void TelechargeNetSoins(const QString &adresse, const QString &destination, const net::Progression &progression,
                        const net::Options &options)
{
    net::posteHttp(adresse.trimmed(), QByteArray(), destination, progression, options);
}
