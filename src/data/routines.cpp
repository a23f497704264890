/*
 * Shared helpers for the rest of the program: reading and formatting numbers and fixed-width
 * texts, cleaning free texts before they go into a separated file or onto a sheet, month
 * arithmetic through the calendrier routines, file copy and permissions, GUIDs and the location of
 * PDF copies of printed plans. The functions keep no state of their own. DossierArchivesPdf and
 * CheminArchivePdf read the globals CheminBase and RepApplication, so they give a usable path only
 * once those are set.
 */
#include "data/routines.h"

#include "data/calendrier.h"
#include "data/globals.h"
#include "platform/rtl/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

double ChaineVersReel(const QString &text)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    // The French system separator is ","; a point is accepted in its place.
    const int point = s.indexOf(QLatin1Char('.'));
    // Only the first point becomes a comma, so "1.5" and "1,5" both read 1.5. "1.000,5" ends up
    // with two commas and "1.2.3" still holds a point, and both give 0.
    if (point >= 0)
        s[point] = QLatin1Char(',');
    if (s.count(QLatin1Char(',')) > 1 || s.contains(QLatin1Char('.')))
        return 0;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    return v;
}

QString RepeteCaractere(QChar c, int count)
{
    if (count <= 0)
        return QString();
    return QString(count, c);
}

QString CadreGauche(const QString &text, int largeur)
{
    if (largeur <= 0)
        return QString();
    if (text.size() >= largeur)
        return text.left(largeur);
    return text + QString(largeur - text.size(), QLatin1Char(' '));
}

QString ReelFormate(std::uint16_t largeur, int decimales, long double valeur)
{
    // Decimals are held to 0..15. With 2 the mask is "0.00", and a 4-character result in a width
    // of 8 gets 4 blanks in front.
    const int nb = std::clamp(decimales, 0, 15);
    QString masque = QStringLiteral("0");
    if (nb > 0)
        masque += QLatin1Char('.') + QString(nb, QLatin1Char('0'));
    const QString texte = rtl::FormatFloat(masque, static_cast<double>(valeur));
    if (texte.size() >= largeur)
        return texte;
    return QString(largeur - texte.size(), QLatin1Char(' ')) + texte;
}

namespace {

QString Nettoie(const QString &text, bool virguleDecimale)
{
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // c is a reference into s, so each assignment below changes the returned copy in place.
        QChar &c = s[i];
        // This check runs before the mapping, so a kept comma such as the one in "0,5" is left
        // alone. A comma at either end of the text, or beside a non-digit, still becomes a blank.
        if (virguleDecimale && c == QLatin1Char(',') && i > 0 && i + 1 < s.size() && s[i - 1].isDigit()
            && s[i + 1].isDigit())
            continue;
        switch (c.unicode()) {
        case u';': case u'"': case u',': c = QLatin1Char(' '); break;
        case 0x201A: c = QChar(0x00E9); break;   // é
        case 0x0160: c = QChar(0x00E8); break;   // è
        case 0x2021: c = QChar(0x00E7); break;   // ç
        case 0x2026: c = QChar(0x00E0); break;   // à
        case 0x201C: c = QChar(0x00F4); break;   // ô
        case 0x0192: c = QChar(0x00E2); break;   // â
        case 0x02C6: c = QChar(0x00EA); break;   // ê
        case 0x0152: c = QChar(0x00EE); break;   // î
        case 0x2014: c = QChar(0x00F9); break;   // ù
        case 0x00FA: c = QLatin1Char(' '); break;
        case u'<': c = QChar(0x2039); break;
        case u'>': c = QChar(0x203A); break;
        default: break;
        }
    }
    return s;
}

} // namespace

QString NettoieTexte(const QString &text)
{
    return Nettoie(text, false);
}

QString NettoieTexteFeuille(const QString &text)
{
    // A decimal comma ("0,5") is part of a dose: kept between two digits.
    return Nettoie(text, true);
}

QString EspacesEnZeros(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(' '), QLatin1Char('0'));
    return s;
}

rtl::TDateTime FinDeMois(rtl::TDateTime date)
{
    if (!calendrier::estDate(date))
        return 0;
    // n - d.jour is the day before the 1st, and adding the month's length lands on its last day:
    // the 15th of a 29-day month gives n + 14. A value that is not a date gives 0.
    const std::int64_t n = calendrier::numeroJour(date);
    const calendrier::DateCivile d = calendrier::dateCivile(n);
    return static_cast<double>(n - d.jour + calendrier::joursDuMois(d.annee, d.mois));
}

int EcartMois(rtl::TDateTime d1, rtl::TDateTime d2)
{
    if (!calendrier::estDate(d1) || !calendrier::estDate(d2))
        return 0;
    const calendrier::DateCivile a = calendrier::dateCivile(calendrier::numeroJour(d1));
    const calendrier::DateCivile b = calendrier::dateCivile(calendrier::numeroJour(d2));
    // 31 January to 1 February gives 1, and so does December to the next January. A d2 before d1
    // gives a negative count.
    return (b.annee - a.annee) * 12 + (b.mois - a.mois);
}

namespace {

bool lectureSeule(const QString &chemin)
{
    return !(QFile::permissions(chemin) & QFileDevice::WriteOwner);
}

// Whether two paths name the same file, whatever their spelling (relative
// parts, links).
bool memeFichier(const QString &a, const QString &b)
{
    std::error_code err;
    // The error_code form reports instead of throwing. It fails when either path is missing, so a
    // destination not yet made falls through to the canonical comparison below.
    if (std::filesystem::equivalent(std::filesystem::path(a.toStdString()),
                                    std::filesystem::path(b.toStdString()), err))
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so a missing destination is compared through
    // its existing folder's canonical path plus its file name.
    if (cb.isEmpty()) {
        const QFileInfo fb(b);
        const QString dossier = QFileInfo(fb.absolutePath()).canonicalFilePath();
        if (!dossier.isEmpty())
            cb = QDir(dossier).filePath(fb.fileName());
    }
    return !ca.isEmpty() && ca == cb;
}

} // namespace

bool CopieFichier(const QString &source, const QString &destination)
{
    // Every refusal below happens before anything is opened, so a refused copy leaves the
    // destination untouched.
    if (source.isEmpty() || destination.isEmpty())
        return false;
    const QFileInfo src(source);
    if (!src.exists() || src.isDir())
        return false;
    const QFileInfo dst(destination);
    if (dst.isDir())
        return false;
    if (memeFichier(source, destination))
        return false;
    if (dst.exists() && lectureSeule(destination))
        return false;

    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly))
        return false;
    // Written beside the destination under a temporary name, then renamed
    // over it: the old file stays whole until the copy is complete.
    QSaveFile sortie(destination);
    if (!sortie.open(QIODevice::WriteOnly))
        return false;
    QByteArray bloc(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 lu = entree.read(bloc.data(), bloc.size());
        // A read error or a short write cancels the save, which makes commit return false and
        // keeps the old destination. End of file (0) goes on to commit, which puts the finished
        // copy in place.
        if (lu < 0) {
            sortie.cancelWriting();
            break;
        }
        if (lu == 0)
            break;
        if (sortie.write(bloc.constData(), lu) != lu) {
            sortie.cancelWriting();
            break;
        }
    }
    return sortie.commit();
}

QString OuiNon(bool valeur)
{
    return valeur ? QStringLiteral("OUI") : QStringLiteral("NON");
}

QString SupprimeEspacesFin(const QString &text)
{
    qsizetype n = text.size();
    // n > 1 keeps the first character: "   " gives " ", and "" stays "".
    while (n > 1 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString RemplaceRetoursLigne(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return s;
}

QString HeureMinute(rtl::TDateTime valeur)
{
    if (valeur == 0)
        return QStringLiteral("??");
    return rtl::FormatDateTime(QStringLiteral("hh:nn"), valeur);
}

QString NouveauGUID()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    return id.toString(QUuid::WithBraces).toUpper();
}

bool RetireLectureSeule(const QString &chemin)
{
    if (chemin.isEmpty() || !QFileInfo::exists(chemin))
        return false;
    const QFileDevice::Permissions droits = QFile::permissions(chemin);
    // A file that is already writable needs nothing, so true comes back without touching the
    // permissions.
    if (droits & QFileDevice::WriteOwner)
        return true;
    return QFile::setPermissions(chemin, droits | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

QString AjouteDateCourte(const QString &text, rtl::TDateTime date)
{
    if (date == 0)
        return text;
    return text + QLatin1Char('-') + rtl::FormatDateTime(QStringLiteral("dd/MM/yy"), date);
}

QString DossierArchivesPdf()
{
    // For example, a base named "pharma.vlq" gives the folder "piluliers/pharma" under
    // RepApplication.
    QString dossier = QFileInfo(CheminBase).fileName();
    dossier.chop(4);   // the dossier's name without ".vlq"
    return QDir(RepApplication).filePath(QStringLiteral("piluliers/") + dossier);
}

QString CheminArchivePdf(const QString &prefixe, int numero, const rtl::Clock &horloge)
{
    // With prefix "P" and number 42 the name is "P", the 14-digit time stamp, then "-00042.pdf".
    // The clock is asked only once.
    const QString fichier = prefixe
        + rtl::FormatDateTime(QStringLiteral("yyyymmddhhnnss"), horloge.now())
        + QLatin1Char('-') + rtl::FormatFloat(QStringLiteral("00000"), numero)
        + QStringLiteral(".pdf");
    return QDir(DossierArchivesPdf()).filePath(fichier);
}
