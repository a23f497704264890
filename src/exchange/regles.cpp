#include "exchange/regles.h"

#include "data/preferences.h"
#include "data/routines.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"

#include <QRegularExpression>

#include <cmath>

ChampsLigne::ChampsLigne(const QString &ligne, QChar separateur) : m_ligne(ligne)
{
    const QStringView v(m_ligne);
    qsizetype debut = 0;
    for (;;) {
        const qsizetype sep = v.indexOf(separateur, debut);
        if (sep < 0) {
            m_champs.append(v.mid(debut));
            break;
        }
        m_champs.append(v.mid(debut, sep - debut));
        debut = sep + 1;
    }
}

QStringView ChampsLigne::vue(int n) const
{
    if (n < 1)
        n = 1;
    return m_champs.at(std::min<qsizetype>(n, m_champs.size()) - 1);
}

void PourChaqueLigne(const QByteArray &octets, const std::function<void(int, const QString &)> &f)
{
    // A line ends at LF, a CR just before it being part of the end. A CR on
    // its own is text: the outside systems leave one inside a label or a
    // remark, and cutting there would make a new line of the label's second
    // half. Slices end just after a line feed, so that no line is cut in two.
    constexpr qsizetype kTranche = 256 * 1024;
    int numero = 0;
    for (qsizetype debut = 0; debut < octets.size();) {
        qsizetype fin = octets.size();
        if (debut + kTranche < octets.size()) {
            const qsizetype lf = octets.indexOf('\n', debut + kTranche);
            if (lf >= 0)
                fin = lf + 1;
        }
        const QString texte = rtl::fromCp1252(QByteArray::fromRawData(octets.constData() + debut, fin - debut));
        const QStringView v(texte);
        qsizetype d = 0;
        while (d < v.size()) {
            qsizetype lf = v.indexOf(QLatin1Char('\n'), d);
            const qsizetype suite = lf < 0 ? v.size() : lf + 1;
            if (lf < 0)
                lf = v.size();
            else if (lf > d && v.at(lf - 1) == QLatin1Char('\r'))
                --lf;
            f(++numero, v.mid(d, lf - d).toString());
            d = suite;
        }
        debut = fin;
    }
}

int NombreDeLignes(const QByteArray &octets)
{
    return int(octets.count('\n') + 1);
}

EtatDate LitDateAAAAMMJJ(const QString &texte, rtl::TDateTime &date)
{
    date = 0;
    if (texte.trimmed().isEmpty())
        return EtatDate::Vide;
    // Day, month and year are taken at their places; all eight must be digits
    // (a short text would otherwise shift the day into the month).
    if (texte.size() < 8)
        return EtatDate::Illisible;
    for (int i = 0; i < 8; ++i)
        if (texte.at(i) < QLatin1Char('0') || texte.at(i) > QLatin1Char('9'))
            return EtatDate::Illisible;
    const QString jma = texte.mid(6, 2) + QLatin1Char('/') + texte.mid(4, 2) + QLatin1Char('/') + texte.left(4);
    return rtl::TryStrToDate(jma, date) ? EtatDate::Lue : EtatDate::Illisible;
}

double QuantiteControlee(const QString &texte, bool &douteuse)
{
    if (texte.trimmed().isEmpty())
        return 0;
    double valeur = ChaineVersReel(texte);
    if (valeur == 0) {
        // ChaineVersReel gives 0 for a written zero and for a text it cannot
        // read alike: only a zero written as a number is a zero dose.
        static const QRegularExpression zero(
            QStringLiteral("^\\s*[+-]?(0+([.,]0*)?|[.,]0+)([eE][+-]?[0-9]+)?\\s*$"));
        if (!zero.match(texte).hasMatch())
            valeur = 999;
    }
    if (valeur == 999)
        douteuse = true;
    return valeur;
}

double CodeFraction(const QString &texte)
{
    const double v = ChaineVersReel(texte);
    if (v >= 0)
        return v;
    if (v == -41)
        return 0.25;
    if (v == -21)
        return 0.5;
    if (v == -43)
        return 0.75;
    if (v == -31)
        return 0.33;
    if (v == -32)
        return 0.66;
    return 0;
}

FenetresPrise FenetresPrise::DesPreferences()
{
    FenetresPrise f;
    f.debut = {DebutMatin, DebutMidi, DebutSoir, DebutNuit};
    f.fin = {FinMatin, FinMidi, FinSoir, FinNuit};
    return f;
}

int CreneauPrise(const QString &heure, const QString &masque, const FenetresPrise &fenetres)
{
    if (heure.isEmpty())
        return -1;
    int creneau = 0;
    for (int i = 0; i < 4; ++i) {
        const QString debut = rtl::FormatDateTime(masque, fenetres.debut[size_t(i)]);
        const QString fin = rtl::FormatDateTime(masque, fenetres.fin[size_t(i)]);
        if (debut <= heure && heure <= fin)
            creneau = i + 1;
    }
    return creneau;
}

std::optional<rtl::TDateTime> LitHeure(const QString &texte)
{
    // "1000" and "10h00" are read as "10:00".
    static const QRegularExpression compacte(QStringLiteral("^([0-9]{2})([0-9]{2})$|^([0-9]{1,2})[hH]([0-9]{2})$"));
    const QString t = texte.trimmed();
    const QRegularExpressionMatch m = compacte.match(t);
    QString hms = t;
    if (m.hasMatch())
        hms = m.hasCaptured(1) ? m.captured(1) + QLatin1Char(':') + m.captured(2)
                               : m.captured(3) + QLatin1Char(':') + m.captured(4);
    rtl::TDateTime heure = 0;
    if (rtl::TryStrToTime(hms, heure))
        return heure;
    return std::nullopt;
}

int CreneauxDivers::Place(const std::optional<rtl::TDateTime> &heure, const QString &texte)
{
    Creneau voulu;
    voulu.pris = true;
    if (heure)
        voulu.secondes = std::llround(*heure * 86400.0);
    else
        voulu.texte = texte;
    for (size_t n = 0; n < m_creneaux.size(); ++n) {
        Creneau &c = m_creneaux[n];
        if (!c.pris) {
            c = voulu;
            return int(n);
        }
        if (c.secondes == voulu.secondes && c.texte == voulu.texte)
            return int(n);
    }
    return -1;
}
