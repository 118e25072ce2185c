/*
 * Times the data module reading and saving a generated catalogue of 35,000 and of 100,000 cards,
 * listing the versions it keeps, splitting a 200,000-title list, and xmllint parsing the same file
 * for comparison. Every benchmark gets its directory from repertoire(), so the catalogue for a
 * given size is generated once and shared by the reads, the writes and xmllint. The write
 * benchmarks add versions to that same directory, and ListerSauvegardesCentMille fills the rest.
 */
#include "bench/GenerateurCatalogue.h"
#include "bench/Rapporteur.h"
#include "catalogue/Tdm_Kinolux.h"
#include "import/ListeTitres.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int k_fiches = 35000;
constexpr int k_fichesCentMille = 100000;
constexpr int k_titres = 200000;

// A program directory holding the template and a generated catalogue of `fiches` cards, made
// once (100,000 cards: about 160 MB).
const QTemporaryDir &repertoire(int fiches = k_fiches)
{
    return GenerateurCatalogue::dossierAvecBase(QStringLiteral(KINOLUX_MODELE), fiches);
}

void lire(benchmark::State &etat, int fiches)
{
    // A fresh data module for each benchmark function, working over the shared directory.
    Tdm_Kinolux dm(repertoire(fiches).path());
    const qint64 taille = QFileInfo(dm.chemin(u"baseFilm.bdf"_s)).size();
    for (auto _ : etat)
        dm.lireBaseFilms();
    // Iterations times the file size, so the report gives a read rate.
    etat.SetBytesProcessed(etat.iterations() * taille);
    etat.counters["fiches"] = double(dm.fichesFilms().size());
    etat.counters["Mo"] = double(taille) / 1e6;
}

// Each save keeps the file it replaces as a version.
void ecrire(benchmark::State &etat, int fiches)
{
    Tdm_Kinolux dm(repertoire(fiches).path());
    // Loaded once before timing, so each iteration saves the same cards again.
    dm.lireBaseFilms();
    for (auto _ : etat)
        dm.ecrireBaseFilms();
    // The size is taken after the last save, from the file then in place.
    etat.SetBytesProcessed(etat.iterations() * QFileInfo(dm.chemin(u"baseFilm.bdf"_s)).size());
}

void LireBaseFilms(benchmark::State &etat)
{
    lire(etat, k_fiches);
}

void EcrireBaseFilms(benchmark::State &etat)
{
    ecrire(etat, k_fiches);
}

void LireCentMille(benchmark::State &etat)
{
    lire(etat, k_fichesCentMille);
}

void EcrireCentMille(benchmark::State &etat)
{
    ecrire(etat, k_fichesCentMille);
}

// The list of "Restaurer une sauvegarde…", every version kept.
void ListerSauvegardesCentMille(benchmark::State &etat)
{
    Tdm_Kinolux dm(repertoire(k_fichesCentMille).path());
    dm.lireBaseFilms();
    // Saves until SauvegardesBase::k_nombre versions are kept, so the timed loop lists a full set
    // and only calls sauvegardes() and sums the card counts.
    while (dm.sauvegardes().size() < SauvegardesBase::k_nombre)
        dm.ecrireBaseFilms();
    qsizetype fiches = 0;
    for (auto _ : etat) {
        fiches = 0;
        for (const SauvegardesBase::Sauvegarde &sauvegarde : dm.sauvegardes())
            fiches += sauvegarde.fiches;
    }
    etat.counters["fiches"] = double(fiches);
}

// The reference: libxml2 parsing the same file, as a separate process.
void XmllintNoout(benchmark::State &etat)
{
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty()) {
        etat.SkipWithError("xmllint not found (Debian package libxml2-utils)");
        return;
    }
    const QString base = repertoire().filePath(u"baseFilm.bdf"_s);
    for (auto _ : etat) {
        // QProcess::execute waits for xmllint and returns its exit code. Any non-zero code,
        // including Qt's negative codes for a process that failed to start or crashed, ends the
        // loop.
        if (QProcess::execute(xmllint, {u"--noout"_s, base}) != 0) {
            etat.SkipWithError("xmllint failed");
            break;
        }
    }
    etat.SetBytesProcessed(etat.iterations() * QFileInfo(base).size());
}

void DecouperListeTitres(benchmark::State &etat)
{
    // Generated before timing, so only decouperLignes is measured.
    const QByteArray octets = GenerateurCatalogue::listeTitres(k_titres);
    qsizetype lignes = 0;
    for (auto _ : etat)
        lignes = ListeTitres::decouperLignes(octets).size();
    etat.counters["lignes"] = double(lignes);
}

BENCHMARK(LireBaseFilms)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(EcrireBaseFilms)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(DecouperListeTitres)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(LireCentMille)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(EcrireCentMille)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(ListerSauvegardesCentMille)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return lancerBenchmarks<QCoreApplication>(
        argc, argv, "bench_catalogue",
        {{"LireBaseFilms", "XmllintNoout"}, {"EcrireBaseFilms", "XmllintNoout"}});
}
