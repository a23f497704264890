// The tag lines of the XML files on any bytes: the UTF-8 check agrees with
// Qt's decoder, both tree walks and the raw cut give the same lines twice,
// and every line cut by DecoupeLigneXML gives an upper-case tag and a value
// of at most 100 characters.

#include "common/harnais.h"
#include "exchange/lignesxml.h"

#include <QStringDecoder>

namespace {

void Decoupe(const QStringList &lignes)
{
    for (const QString &l : lignes) {
        QString balise, valeur;
        DecoupeLigneXML(l, balise, valeur);
        VERIFIE(valeur.size() <= 100);
        for (QChar c : balise)
            VERIFIE(!(c >= QLatin1Char('a') && c <= QLatin1Char('z')));
        VERIFIE(balise.size() <= l.size());
    }
}

QStringList Arbre(const QByteArray &octets, bool attributs, bool &erreur)
{
    erreur = false;
    try {
        return attributs ? LignesAvecAttributs(octets) : LignesSansAttributs(octets, QStringLiteral("fichier.xml"));
    } catch (const ErreurXml &) {
        erreur = true;
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets = harnais::Octets(data, size);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decode = utf8(octets);
    (void)decode;
    VERIFIE(EstUtf8Valide(octets.constData(), octets.size()) == !utf8.hasError());

    for (bool attributs : {true, false}) {
        bool erreur1 = false, erreur2 = false;
        const QStringList l1 = Arbre(octets, attributs, erreur1);
        const QStringList l2 = Arbre(octets, attributs, erreur2);
        VERIFIE(erreur1 == erreur2 && l1 == l2);
        if (!attributs && !erreur1)
            VERIFIE(!l1.isEmpty() && l1.first() == QStringLiteral("fichier.xml"));
        Decoupe(l1);
    }

    const QStringList brutes = LignesBrutes(octets);
    QStringList uneAUne;
    PourChaqueLigneBrute(octets, [&](const QString &l) { uneAUne << l; });
    VERIFIE(brutes == uneAUne);
    Decoupe(brutes);
    return 0;
}
