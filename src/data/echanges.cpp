#include "data/echanges.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/routines.h"
#include "platform/archive/ziparchive.h"
#include "platform/db/connection.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString SansSeparateurFinal(QString chemin)
{
    while (chemin.size() > 1 && (chemin.endsWith(QLatin1Char('/')) || chemin.endsWith(QLatin1Char('\\'))))
        chemin.chop(1);
    return chemin;
}

bool MemesChemins(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity casse = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity casse = Qt::CaseSensitive;
#endif
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca.compare(cb, casse) == 0;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()).compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()),
                                                                    casse) == 0;
}

class CurseurAttente {
public:
    CurseurAttente()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CurseurAttente()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};

} // namespace

bool MoteurEchanges::EstDossierApplication(const QString &dossier)
{
    return MemesChemins(SansSeparateurFinal(dossier), RepApplication);
}

QString MoteurEchanges::NomArchive(const QString &dossier, bool avecDate)
{
    const QString sep = dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\'))
                            ? QString() : QStringLiteral("/");
    if (avecDate)
        return dossier + sep + QStringLiteral("Velmaquorin-") +
               rtl::FormatDateTime(QStringLiteral("yyyymmddhhnn"), rtl::Now()) + QStringLiteral(".zip");
    return dossier + sep + QStringLiteral("Velmaquorin.zip");
}

bool MoteurEchanges::SauvegardeGenerale()
{
    const bool paramLu = m_dib.Ouverte();
    QString depart;
    int nommage = 0;
    bool confirmation = false;
    if (paramLu) {
        db::Dataset &p = m_dib.ADOparam;
        p.Close();
        p.Open();
        p.First();
        depart = p.FieldByName(QStringLiteral("DESTINATIONSVG")).asString();
        nommage = p.FieldByName(QStringLiteral("SVGNOMMAGE")).asInteger();
        confirmation = p.FieldByName(QStringLiteral("SVGDEMANDECONFIRMATION")).asBoolean();
    }

    const auto choisi = ui::fileDialogs().chooseFolder(
        QStringLiteral("Confirmez vous la création de la sauvegarde vers "), depart);
    if (!choisi || choisi->isEmpty()) {
        Progres(QString());
        return false;
    }
    const QString dossier = *choisi;
    if (EstDossierApplication(dossier)) {
        ui::prompts().error(QStringLiteral("Erreur, la source et la destination sont les mêmes"));
        Progres(QString());
        return false;
    }
    QString nom = NomArchive(dossier, nommage == 1);
    if (confirmation) {
        const auto saisi = ui::prompts().inputBox(QStringLiteral("Confirmation du nom de sauvegarde"),
                                                  QStringLiteral("Nom du fichier "), QFileInfo(nom).fileName());
        if (!saisi) {
            Progres(QString());
            return false;
        }
        // The archive goes into the chosen folder, nowhere else.
        if (!archive::isPlainFileName(saisi->trimmed())) {
            ui::prompts().error(QStringLiteral("Nom de fichier incorrect : « %1 »").arg(*saisi));
            Progres(QString());
            return false;
        }
        nom = QDir(dossier).filePath(saisi->trimmed());
    }

    m_dm.Ferme_baseSQL();
    m_dib.Ferme_Mybase();
    const bool ecrit = EnvoiDisque(nom);
    if (ecrit)
        ui::prompts().information(QStringLiteral("Transfert terminé"));

    if (!m_dm.Ouvre_BaseSQL()) {
        // The dossier module told the user and asked the program to end.
        Progres(QString());
        return ecrit;
    }
    m_dib.Ouvre_Mybase();

    if (ecrit) {
        if (m_dib.Ouverte()) {
            db::Dataset &p = m_dib.ADOparam;
            p.Close();
            p.Open();
            p.First();
            if (p.IsEmpty())
                p.Append();
            else
                p.Edit();
            p.FieldByName(QStringLiteral("DESTINATIONSVG")).setValue(dossier);
            p.FieldByName(QStringLiteral("DATEDERNIERESAUVEGARDE")).setValue(rtl::Now());
            p.Post();
        }
        m_dm.AjoutTrace(QStringLiteral("Sauvegarde toutes les bases sur ") + dossier);
    }
    Progres(QString());
    return ecrit;
}

bool MoteurEchanges::EnvoiDisque(const QString &EDNomdufichierDestination)
{
    CurseurAttente attente;
    std::vector<archive::ZipEntry> fichiers;
    const QDir rep(RepApplication);
    for (const QString &extension : {QStringLiteral(".vlq"), QStringLiteral(".dib")})
        for (const QFileInfo &f : rep.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (f.fileName().endsWith(extension, Qt::CaseInsensitive))
                fichiers.push_back({f.fileName(), f.absoluteFilePath()});
    Progres(QStringLiteral("Compression en cours..."));
    QString erreur;
    if (fichiers.empty() || !EcritArchive(EDNomdufichierDestination, fichiers, &erreur)) {
        ui::prompts().information(QStringLiteral("Erreur de sauvegarde, vérifiez la destination"));
        return false;
    }
    return true;
}

bool MoteurEchanges::EstUnDossier(const QString &chemin)
{
    try {
        db::Connection c;
        c.open(chemin, db::Connection::Mode::ReadOnly);
        for (const QString &table : {QStringLiteral("T_MISC"), QStringLiteral("T_PATIENT"),
                                     QStringLiteral("T_PRESCRIPTION"), QStringLiteral("T_USER")})
            if (c.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = :t "
                                        "collate nocase"),
                         {table})
                    .toInt() == 0)
                return false;
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

bool MoteurEchanges::Restitue()
{
    m_dm.ADOmisc.First();
    const QString depart = m_dm.Ouverte() ? m_dm.ADOmisc.FieldByName(QStringLiteral("DESTINATION")).asString()
                                          : QString();
    const auto choisi = ui::fileDialogs().openFile(QStringLiteral("Restituer"), depart,
                                                   QStringLiteral("Velmaquorin (*.vlq)"));
    if (!choisi || choisi->isEmpty())
        return true;
    const QString source = *choisi;
    const QString nom = QFileInfo(source).fileName();
    if (!EstUnDossier(source)) {
        ui::prompts().error(QStringLiteral("Le fichier %1 n'est pas un dossier Velmaquorin : récupération impossible")
                                .arg(QDir::toNativeSeparators(source)));
        return false;
    }
    if (!ui::prompts().okCancel(QStringLiteral("Confirmez vous la récupération du dossier ") + nom +
                                QStringLiteral(" ?")))
        return true;
    const bool memeNom = nom == QFileInfo(CheminBase).fileName();
    const QString question =
        memeNom ? QStringLiteral("La base à récupérer est celle utilisée actuellement. Confirmez vous le remplacement ?")
                : QStringLiteral("La base à récupérer n'est pas celle utilisée actuellement. Confirmez vous quand même "
                                 "la récupération ?");
    if (!ui::prompts().okCancel(question))
        return false;

    // Into the folder of the open dossier.
    const QString cible = QFileInfo(CheminBase).absoluteDir().filePath(nom);
    m_dm.Ferme_baseSQL();
    bool copie = false;
    if (!MemesChemins(source, cible)) {
        // A journal left by an earlier run belongs to the file being replaced.
        QFile::remove(cible + QStringLiteral("-wal"));
        QFile::remove(cible + QStringLiteral("-shm"));
        copie = CopieFichier(source, cible) && RetireLectureSeule(cible);
    }
    if (copie)
        ui::prompts().information(QStringLiteral("Récupération terminée"));
    else
        ui::prompts().error(QStringLiteral("Erreur de transfert du fichier"));
    m_dm.Ouvre_BaseSQL();
    return true;
}

TFechanges::TFechanges(TDatamodule1 &dm, TDataModuleDib &dib, QWidget *parent) : QDialog(parent), m_moteur(dm, dib)
{
    setObjectName(QStringLiteral("Fechanges"));
    setWindowTitle(QStringLiteral("Echange du dossier"));
    LabelProgression = new QLabel(this);
    LabelProgression->setObjectName(QStringLiteral("LabelProgression"));
    m_moteur.Progression = [this](const QString &t) {
        LabelProgression->setText(t);
        LabelProgression->repaint();
    };
    auto *sauvegarde = new QPushButton(QStringLiteral("Sauvegarde générale"), this);
    sauvegarde->setObjectName(QStringLiteral("BtnSauvegarde"));
    auto *restituer = new QPushButton(QStringLiteral("Restituer"), this);
    restituer->setObjectName(QStringLiteral("BtnRestituer"));
    m_parametres = new QPushButton(QStringLiteral("Paramètres"), this);
    m_parametres->setObjectName(QStringLiteral("BtnParametres"));
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("BtnFermer"));
    connect(sauvegarde, &QPushButton::clicked, this, [this] {
        if (ui::execute([this] { m_moteur.SauvegardeGenerale(); }))
            accept();
    });
    connect(restituer, &QPushButton::clicked, this, [this] {
        bool fait = false;
        ui::execute([&] { fait = m_moteur.Restitue(); });
        if (fait)
            accept();
    });
    connect(m_parametres, &QPushButton::clicked, this, [this] {
        if (Parametres)
            ui::execute(Parametres);
    });
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *boutons = new QHBoxLayout;
    boutons->addWidget(sauvegarde);
    boutons->addWidget(restituer);
    boutons->addWidget(m_parametres);
    boutons->addStretch();
    boutons->addWidget(fermer);
    auto *l = new QVBoxLayout(this);
    l->addLayout(boutons);
    l->addWidget(LabelProgression);
}

void TFechanges::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_parametres->setVisible(bool(Parametres));
}
