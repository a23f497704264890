// The replay of a harness in the test build: every file of the folders (or
// the files) named on the command line goes once through the harness (its
// LLVMFuzzerTestOneInput), in name order. A harness that finds a breach
// aborts, and the test fails.

#include "common/rejeu.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace rejeu {

int Rejoue(int argc, char **argv, Entree entree, Initialisation init)
{
    if (init)
        init(&argc, &argv);
    // The paths are made absolute first: a harness may change the current folder.
    QStringList fichiers;
    for (int i = 1; i < argc; ++i) {
        const QString chemin = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
        if (QFileInfo(chemin).isDir()) {
            const QDir d(chemin);
            for (const QString &n : d.entryList(QDir::Files, QDir::Name))
                fichiers << d.filePath(n);
        } else {
            fichiers << chemin;
        }
    }
    for (const QString &f : fichiers) {
        QFile fichier(f);
        if (!fichier.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "illisible : %s\n", qPrintable(f));
            return 1;
        }
        const QByteArray octets = fichier.readAll();
        std::fprintf(stderr, "%s (%lld octets)\n", qPrintable(f), static_cast<long long>(octets.size()));
        // A copy of exactly the file's size, so that the address sanitizer
        // sees a read past its end.
        std::vector<uint8_t> copie(octets.begin(), octets.end());
        entree(copie.data(), copie.size());
    }
    std::fprintf(stderr, "%lld entrée(s) rejouée(s)\n", static_cast<long long>(fichiers.size()));
    return 0;
}

} // namespace rejeu
