// Checks the sample drug base source under resources/drugbase: the files the
// shipped drug base is built from must be well formed, consistent with each
// other and fit the columns of the drug-base tables.
#include "data/bcb.h"

#include <QtTest>

namespace {

// Holds one CSV file as readCsv returns it: header holds the field names of the first line, and
// rows holds every later line split the same way. col gives the position of a field name in
// header, or -1 when the name is absent.
struct Table {
    QStringList header;
    QList<QStringList> rows;
    int col(const QString &name) const { return int(header.indexOf(name)); }
};

QString sourceDir()
{
    // VELMA_SOURCE_DIR must expand to a string literal, since it is joined to the suffix by
    // literal concatenation at compile time.
    return QStringLiteral(VELMA_SOURCE_DIR "/resources/drugbase");
}

// Reads a file of the drug base source as ';'-separated UTF-8 text with no quoting, so a ';'
// inside a value splits it. On a file that cannot be opened or is not valid UTF-8, it warns and
// returns an empty Table, which then fails the header comparison in the caller.
Table readCsv(const QString &name)
{
    Table t;
    QFile f(sourceDir() + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot open" << f.fileName();
        return t;
    }
    const QByteArray bytes = f.readAll();
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        qWarning() << name << "is not UTF-8";
        return t;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Only the empty string that follows a final newline is dropped. An empty line elsewhere
        // becomes a row holding one empty field, which the row size check rejects, since every
        // table has at least two columns.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        // The first line, whatever it holds, becomes the header.
        if (t.header.isEmpty())
            t.header = line.split(QLatin1Char(';'));
        else
            t.rows.append(line.split(QLatin1Char(';')));
    }
    return t;
}

bool allDigits(const QString &s)
{
    // Only ASCII '0' to '9' count. An empty string is not all digits, so an empty code fails each
    // check that uses this.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

QChar ean13Check(const QString &first12)
{
    // Computes the EAN-13 check digit, weighting the twelve digits 1, 3, 1, 3 and so on from the
    // left. For 340090000000 the sum is 3 + 4·3 + 9 = 24, 24 % 10 = 4, and (10 − 4) % 10 = 6. The
    // outer % 10 makes a sum ending in 0 give 0 rather than 10.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += first12.at(i).digitValue() * (i % 2 ? 3 : 1);
    return QChar(u'0' + (10 - sum % 10) % 10);
}

} // namespace

class TestDrugbaseSource : public QObject {
    Q_OBJECT
private slots:
    void filesHaveTheirColumns_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("drugs") << "medicaments.csv"
            << QStringList{"CODECIP", "CODECIP13", "CODECIS", "LIBELLEMEDOC", "GALENIQUE", "NOFORME",
                           "VOIE", "CONDITIONNEMENT", "QTECOND", "CODECLASSE", "CODECLASSEATC",
                           "ASPECT", "HORSPILULIER", "AVK", "CONTRACEPTIF", "ARCHIVE"};
        QTest::newRow("base date") << "base.csv" << QStringList{"DATEBASE", "VERSION"};
        QTest::newRow("classes") << "classes.csv" << QStringList{"CODECLASSE", "LIBELLECLASSE"};
        QTest::newRow("ATC classes") << "classesatc.csv" << QStringList{"CODECLASSEATC", "LIBELLECLASSEATC"};
        QTest::newRow("generics") << "generiques.csv" << QStringList{"CIPREFERENT", "CIPGENERIQUE"};
        QTest::newRow("forms") << "formes.csv" << QStringList{"NOFORME", "NOMFORME", "CODEFORME"};
        QTest::newRow("articles") << "articles.csv" << QStringList{"CATEGORIE", "CODEART", "LIBELLE"};
    }
    // The header must equal the expected list in order, since other slots read some columns by
    // position 0 and 1. Every row must have as many fields as the header, which catches a stray
    // ';' in a value. No field may carry surrounding blanks or a '\r' left by CRLF line ends.
    void filesHaveTheirColumns()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, columns);
        const Table t = readCsv(file);
        QCOMPARE(t.header, columns);
        QVERIFY(!t.rows.isEmpty());
        for (const QStringList &r : t.rows) {
            QVERIFY2(r.size() == columns.size(), qPrintable(file + ": " + r.join(';')));
            for (const QString &v : r)
                QVERIFY2(v == v.trimmed() && !v.contains(QLatin1Char('\r')), qPrintable(file + ": " + r.join(';')));
        }
    }

    // At least 140 drugs are required, each with a 7-digit code and a 13-digit code. The 13-digit
    // code is "34009" then the 7-digit code then a valid check digit. Each drug also needs an
    // 8-digit CIS code, no repeat of either code or of its label, and text lengths within the
    // limits below.
    void drugCodesAndLabels()
    {
        const Table t = readCsv(QStringLiteral("medicaments.csv"));
        QVERIFY(t.rows.size() >= 140);
        QSet<QString> cip7, cip13, labels;
        for (const QStringList &r : t.rows) {
            const QString c7 = r.at(t.col("CODECIP"));
            const QString c13 = r.at(t.col("CODECIP13"));
            const QString cis = r.at(t.col("CODECIS"));
            const QString label = r.at(t.col("LIBELLEMEDOC"));
            const QString what = label + " " + c7;
            QVERIFY2(c7.size() == 7 && allDigits(c7), qPrintable(what));
            QVERIFY2(c13.size() == 13 && allDigits(c13), qPrintable(what));
            QVERIFY2(c13.startsWith(QLatin1String("34009") + c7), qPrintable(what));
            QVERIFY2(c13.at(12) == ean13Check(c13.left(12)), qPrintable(what));
            QVERIFY2(cis.size() == 8 && allDigits(cis), qPrintable(what));
            // The sets are checked before the inserts below, so a repeat fails on its second
            // occurrence.
            QVERIFY2(!cip7.contains(c7) && !cip13.contains(c13), qPrintable("duplicate code " + what));
            QVERIFY2(!labels.contains(label), qPrintable("duplicate label " + what));
            cip7.insert(c7);
            cip13.insert(c13);
            labels.insert(label);

            QVERIFY2(!label.isEmpty() && label.size() <= 50, qPrintable(what));
            // A label counts as upper case when toUpper leaves it unchanged, accented letters
            // included.
            QVERIFY2(label == label.toUpper(), qPrintable(what));
            // The search by name scrambles its text and adds "%": a label whose
            // scrambled form holds a LIKE wildcard would match wrongly.
            const QString scrambled = EncodeBcb(label);
            QVERIFY2(!scrambled.contains(QLatin1Char('%')) && !scrambled.contains(QLatin1Char('_')),
                     qPrintable(what));
            QVERIFY2(r.at(t.col("CONDITIONNEMENT")).size() <= 100, qPrintable(what));
            QVERIFY2(r.at(t.col("GALENIQUE")).size() <= 50 && r.at(t.col("VOIE")).size() <= 50,
                     qPrintable(what));
            bool ok = false;
            QVERIFY2(r.at(t.col("QTECOND")).toDouble(&ok) > 0 && ok, qPrintable(what));
            QVERIFY2(!r.at(t.col("ASPECT")).isEmpty(), qPrintable(what));
            // Flags are stored as "0" for false and "-1" for true; any other text fails.
            for (const char *flag : {"HORSPILULIER", "AVK", "CONTRACEPTIF", "ARCHIVE"}) {
                const QString v = r.at(t.col(QLatin1String(flag)));
                QVERIFY2(v == QLatin1String("0") || v == QLatin1String("-1"), qPrintable(what + " " + flag));
            }
            // The scrambled code must still come back whole.
            QCOMPARE(DecodeBcb(EncodeBcb(c13)), c13);
        }
    }

    // The sample must hold at least five drugs outside the organizer and at least one of each
    // other flagged kind, so the code for those cases has data to work on.
    void sampleCoversTheSpecialCases()
    {
        const Table t = readCsv(QStringLiteral("medicaments.csv"));
        auto count = [&](const char *flag) {
            int n = 0;
            for (const QStringList &r : t.rows)
                n += r.at(t.col(QLatin1String(flag))) == QLatin1String("-1");
            return n;
        };
        QVERIFY(count("HORSPILULIER") >= 5);
        QVERIFY(count("AVK") >= 1);
        QVERIFY(count("CONTRACEPTIF") >= 1);
        QVERIFY(count("ARCHIVE") >= 1);
        // Anticoagulants and contraceptives are given outside the organizer.
        for (const QStringList &r : t.rows)
            if (r.at(t.col("AVK")) == QLatin1String("-1") || r.at(t.col("CONTRACEPTIF")) == QLatin1String("-1"))
                QCOMPARE(r.at(t.col("HORSPILULIER")), QStringLiteral("-1"));
    }

    // Forms, substance classes and ATC classes are loaded into lookups first, each checked for
    // unique codes. Every drug must then point to an existing form whose name equals its GALENIQUE
    // text, and to existing class and ATC codes. Columns 0 and 1 are the code and label, by the
    // header order filesHaveTheirColumns fixes.
    void referencesResolve()
    {
        const Table drugs = readCsv(QStringLiteral("medicaments.csv"));
        const Table classes = readCsv(QStringLiteral("classes.csv"));
        const Table atc = readCsv(QStringLiteral("classesatc.csv"));
        const Table forms = readCsv(QStringLiteral("formes.csv"));

        QHash<QString, QString> formName;
        for (const QStringList &r : forms.rows) {
            QVERIFY(allDigits(r.at(0)));
            QVERIFY(!formName.contains(r.at(0)));
            QVERIFY(r.at(1).size() <= 50);
            formName.insert(r.at(0), r.at(1));
        }
        QSet<QString> classCodes, atcCodes;
        for (const QStringList &r : classes.rows) {
            QVERIFY2(!classCodes.contains(r.at(0)), qPrintable(r.at(0)));
            QVERIFY(!r.at(1).isEmpty());
            classCodes.insert(r.at(0));
        }
        for (const QStringList &r : atc.rows) {
            QVERIFY2(!atcCodes.contains(r.at(0)), qPrintable(r.at(0)));
            QVERIFY(!r.at(1).isEmpty());
            atcCodes.insert(r.at(0));
        }
        QSet<QString> usedClasses;
        for (const QStringList &r : drugs.rows) {
            const QString what = r.at(drugs.col("LIBELLEMEDOC"));
            const QString no = r.at(drugs.col("NOFORME"));
            QVERIFY2(formName.contains(no), qPrintable(what));
            QVERIFY2(formName.value(no) == r.at(drugs.col("GALENIQUE")), qPrintable(what));
            QVERIFY2(classCodes.contains(r.at(drugs.col("CODECLASSE"))), qPrintable(what));
            QVERIFY2(atcCodes.contains(r.at(drugs.col("CODECLASSEATC"))), qPrintable(what));
            usedClasses.insert(r.at(drugs.col("CODECLASSE")));
        }
        QCOMPARE(usedClasses, classCodes);   // no substance without a drug
    }

    // Each generiques.csv row pairs a referent code with a member code; both must be CODECIP
    // values of drugs of the same class. A member may sit in one group only, and the referent must
    // list itself as a member. Each group needs at least one other member, hence size ≥ 2, and at
    // least 20 groups are required.
    void genericGroups()
    {
        const Table drugs = readCsv(QStringLiteral("medicaments.csv"));
        const Table gen = readCsv(QStringLiteral("generiques.csv"));
        QHash<QString, QString> classOf;
        for (const QStringList &r : drugs.rows)
            classOf.insert(r.at(drugs.col("CODECIP")), r.at(drugs.col("CODECLASSE")));
        QHash<QString, QSet<QString>> groups;
        QSet<QString> inAGroup;
        for (const QStringList &r : gen.rows) {
            const QString ref = r.at(0), member = r.at(1);
            QVERIFY2(classOf.contains(ref) && classOf.contains(member), qPrintable(r.join(';')));
            QVERIFY2(classOf.value(ref) == classOf.value(member), qPrintable(r.join(';')));
            // groups[ref] inserts an empty set for a new referent, so the check passes for its
            // first member.
            QVERIFY2(!groups[ref].contains(member), qPrintable("duplicate " + r.join(';')));
            QVERIFY2(!inAGroup.contains(member), qPrintable("member of two groups " + member));
            groups[ref].insert(member);
            inAGroup.insert(member);
        }
        QVERIFY(groups.size() >= 20);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            QVERIFY2(it.value().contains(it.key()), qPrintable("referent not in its group " + it.key()));
            QVERIFY2(it.value().size() >= 2, qPrintable("group without generic " + it.key()));
        }
    }

    // base.csv holds exactly one row: a date that must parse as dd/MM/yyyy and a non-empty version
    // text.
    void baseDate()
    {
        const Table t = readCsv(QStringLiteral("base.csv"));
        QCOMPARE(t.rows.size(), 1);
        const QDate d = QDate::fromString(t.rows.at(0).at(0), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(d.isValid());
        QVERIFY(!t.rows.at(0).at(1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDrugbaseSource)
#include "test_drugbase_source.moc"
