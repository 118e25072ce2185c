// Another program's catalogue of 35,000 films read and previewed (a Tellico archive with a cover
// for each film), and the doubles searched over 35,000 cards.
#include "bench/GenerateurCatalogue.h"
#include "bench/Rapporteur.h"
#include "catalogue/Recherche.h"
#include "echanges/AutresCatalogues.h"
#include "echanges/Doublons.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// The size of both the Tellico archive and the doubles catalogue; LireTellico checks its count of
// films against it.
constexpr int k_fiches = 35000;

// Escapes the characters XML markup reserves, so titles, names and summaries containing & or <
// stay plain text in tellico.xml.
QString echapper(const QString &texte)
{
    return texte.toHtmlEscaped();
}

// The titles of the generated cards repeat; a collection's do not.
QStringList titresDistincts(const std::vector<TFicheFilm> &fiches)
{
    QHash<QString, int> vus;
    QStringList titres;
    for (const TFicheFilm &fiche : fiches) {
        // The n-th sighting of a title gets " n" appended: a third "PONT (LE)" becomes "PONT (LE)
        // 3", while the first keeps the bare title.
        const int n = ++vus[fiche.titreFrancais()];
        titres.append(n == 1 ? fiche.titreFrancais()
                             : u"%1 %2"_s.arg(fiche.titreFrancais()).arg(n));
    }
    // One title per card, in the cards' order, so index i matches fiches[i] both in tellicoXml and
    // in the catalogue that collection() sets up.
    return titres;
}

// tellico.xml of the generated cards, as Tellico writes a video collection.
QByteArray tellicoXml(const std::vector<TFicheFilm> &fiches, const QStringList &titres)
{
    // The prologue, doctype and collection header, including an extra origtitle field, written
    // once before any entry.
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tellico PUBLIC "
                  u"'-//Robby Stephenson/DTD Tellico V11.0//EN' "
                  u"'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n<tellico "
                  u"xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                  u"<collection title=\"Films\" type=\"3\">\n<fields><field name=\"_default\"/>"
                  u"<field name=\"origtitle\" title=\"Original Title\" type=\"1\" flags=\"8\" "
                  u"format=\"1\"/></fields>\n"_s;
    // Appends a wrapper holding one child element per value: ("genres", "genre", {"Drame"}) gives
    // <genres><genre>Drame</genre></genres>. An empty list still writes the empty wrapper.
    const auto liste = [&xml](const char16_t *enveloppe, const char16_t *element,
                              const QStringList &valeurs) {
        xml += u'<' + QString::fromUtf16(enveloppe) + u'>';
        for (const QString &valeur : valeurs)
            xml += u"<%1>%2</%1>"_s.arg(QString::fromUtf16(element), echapper(valeur));
        xml += u"</"_s + QString::fromUtf16(enveloppe) + u'>';
    };
    // Entry ids start at 1 and match the cover names i+1.jpeg and the image ids written below, so
    // each entry points at its own picture.
    for (size_t i = 0; i < fiches.size(); ++i) {
        const TFicheFilm &fiche = fiches[i];
        // The running time cycles through 80 to 149 minutes, as 80 + i % 70.
        xml += u"<entry id=\"%1\"><title>%2</title><origtitle>%3</origtitle><medium>DVD</medium>"
               u"<year>%4</year><running-time>%5</running-time>"_s.arg(i + 1)
                   .arg(echapper(titres[qsizetype(i)]), echapper(fiche.titreOriginal()),
                        fiche.annee(), QString::number(80 + int(i % 70)));
        liste(u"genres", u"genre", fiche.genres());
        liste(u"nationalitys", u"nationality", fiche.nationnalites());
        liste(u"directors", u"director", fiche.realisateurs());
        liste(u"studios", u"studio", {fiche.distributeurFR()});
        xml += u"<casts>"_s;
        for (const QString &acteur : fiche.acteurs())
            xml += u"<cast><column>%1</column><column>Rôle</column></cast>"_s.arg(echapper(acteur));
        // The plot is the escaped summary followed by an already escaped line break and "Fin.";
        // the rating cycles from 1 to 5.
        xml += u"</casts><plot>%1&lt;br/&gt;Fin.</plot><rating>%2</rating>"
               u"<cover>%3.jpeg</cover></entry>\n"_s.arg(echapper(fiche.resume()))
                   .arg(1 + int(i % 5))
                   .arg(i + 1);
    }
    // One image element per entry, written after every entry, each with the same declared size.
    xml += u"<images>"_s;
    for (size_t i = 0; i < fiches.size(); ++i)
        xml += u"<image id=\"%1.jpeg\" format=\"JPEG\" width=\"300\" height=\"428\"/>"_s.arg(i + 1);
    xml += u"</images></collection>\n</tellico>\n"_s;
    return xml.toUtf8();
}

// The archive: tellico.xml and a small picture a film, as Tellico stores them.
struct Collection
{
    // Owning the temporary directory keeps films.tc on disk for as long as the static Collection
    // lives.
    QTemporaryDir dossier;
    QString chemin;
    // Maps an upper-cased title to a card for the films treated as already in the catalogue; the
    // pointers refer to the cards owned by presentes.
    QHash<QString, const TFicheFilm *> catalogue;
    std::vector<std::unique_ptr<TFicheFilm>> presentes;
};

Collection &collection()
{
    // Built on the first call only, so every benchmark repetition reads the same archive and the
    // setup stays outside the timed loop.
    static Collection c = [] {
        Collection nouvelle;
        nouvelle.chemin = nouvelle.dossier.filePath(u"films.tc"_s);
        const std::vector<TFicheFilm> &fiches = GenerateurCatalogue::copies(k_fiches);
        const QStringList titres = titresDistincts(fiches);
        const QByteArray xml = tellicoXml(fiches, titres);
        // A small real poster: the import decodes every cover's header before copying it.
        const QByteArray image = [] {
            QImage affiche(60, 86, QImage::Format_RGB32);
            affiche.fill(Qt::darkRed);
            QByteArray octets;
            QBuffer tampon(&octets);
            tampon.open(QIODevice::WriteOnly);
            affiche.save(&tampon, "JPEG");
            return octets;
        }();
        int code = 0;
        zip_t *archive = zip_open(QFile::encodeName(nouvelle.chemin).constData(),
                                  ZIP_CREATE | ZIP_TRUNCATE, &code);
        // zip_source_buffer with freep 0 takes no copy: xml, image and the names stay alive in
        // this lambda until zip_close writes them.
        zip_file_add(archive, "tellico.xml",
                     zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0), 0);
        std::vector<QByteArray> noms;
        noms.reserve(fiches.size());
        for (size_t i = 0; i < fiches.size(); ++i) {
            // The names run from images/1.jpeg to images/35000.jpeg, matching the covers named in
            // tellico.xml.
            noms.push_back("images/" + QByteArray::number(qulonglong(i + 1)) + ".jpeg");
            const zip_int64_t index = zip_file_add(
                archive, noms.back().constData(),
                zip_source_buffer(archive, image.constData(), zip_uint64_t(image.size()), 0), 0);
            // The picture is stored uncompressed: it is already JPEG, and the same bytes are added
            // for every film.
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        // Every entry is written at zip_close, and a failure there stops the whole benchmark
        // program.
        if (zip_close(archive) < 0)
            qFatal("the archive cannot be written");
        // One film in seven is in the catalogue already.
        for (size_t i = 0; i < fiches.size(); i += 7) {
            // The indexes 0, 7, …, 34993 give 5000 copies, each keyed by its distinct title passed
            // through Recherche::majusculesAscii.
            auto fiche = std::make_unique<TFicheFilm>(fiches[i]);
            nouvelle.catalogue.insert(Recherche::majusculesAscii(titres[qsizetype(i)]),
                                      fiche.get());
            nouvelle.presentes.push_back(std::move(fiche));
        }
        return nouvelle;
    }();
    return c;
}

void LireTellico(benchmark::State &etat)
{
    Collection &c = collection();
    // The lookup handed to the import: the card for a key, or null when QHash::value finds no
    // entry.
    const auto trouver = [&c](const QString &id) {
        return c.catalogue.value(id);
    };
    size_t fiches = 0;
    for (auto _ : etat)
        fiches = AutresCatalogues::importer(c.chemin, trouver).fiches.size();
    // The check expects the films already in the catalogue to be left out of fiches: 30,000 read
    // plus 5,000 present make 35,000. Any other count marks the run as failed.
    if (fiches + size_t(c.catalogue.size()) != size_t(k_fiches))
        etat.SkipWithError("not every film read");
    etat.counters["fiches"] = double(fiches);
    // The archive's size in MiB, divided by 2^20.
    etat.counters["Mo"] = double(QFileInfo(c.chemin).size()) / (1 << 20);
}

// The generated catalogue with doubles of every kind: a card in fifty has a video file another
// has, and a hundred pairs are set apart.
struct CatalogueDoublons
{
    // Fresh cards from seed 1, owned here and changed by the setup in catalogueDoublons().
    Catalogue fiches = GenerateurCatalogue::fiches(k_fiches);
    Doublons::PasDoublons pasDoublons;
    // Maps a cover path, with backslashes turned to slashes, to the file size it pretends to have,
    // in bytes; the Couvertures callbacks read from it.
    QHash<QString, qint64> tailles;
};

CatalogueDoublons &catalogueDoublons()
{
    static CatalogueDoublons c = [] {
        CatalogueDoublons nouveau;
        // A fixed seed, so the sizes, and the sizes that meet by chance, are the same on every
        // run.
        QRandomGenerator tirage(3);
        for (size_t i = 0; i < nouveau.fiches.size(); ++i) {
            TFicheFilm &fiche = *nouveau.fiches[i];
            // A card whose index is a multiple of 50 takes the next card's file name: card 0 gets
            // /films/1.mkv like card 1, and card 50 gets /films/51.mkv like card 51.
            fiche.setCheminFichier(u"/films/%1.mkv"_s.arg(i % 50 == 0 ? i + 1 : i));
            // Covers of 10 KB to 1 MB, as JPEG files of posters run: some sizes meet by chance.
            nouveau.tailles.insert(QString(fiche.cheminImage()).replace(u'\\', u'/'),
                                   10240 + tirage.bounded(1038336));
            // Cards 0, 350, …, 34650 are each paired with the next card, which makes 100 pairs.
            // Since 350 is a multiple of 50, each of these pairs also shares a video file.
            if (i % 350 == 0 && i + 1 < nouveau.fiches.size())
                nouveau.pasDoublons.insert(
                    Doublons::paire(fiche.idFilm(), nouveau.fiches[i + 1]->idFilm()));
        }
        return nouveau;
    }();
    return c;
}

void ChercherDoublons(benchmark::State &etat)
{
    CatalogueDoublons &c = catalogueDoublons();
    size_t groupes = 0;
    // Only the last iteration's group count is kept, for the counter.
    for (auto _ : etat)
        groupes = Doublons::chercher(c.fiches, c.pasDoublons).size();
    etat.counters["groupes"] = double(groupes);
}

// With the covers compared: sizes known, the pictures whose size another shares read (here made
// in memory) and hashed.
void ChercherDoublonsCouvertures(benchmark::State &etat)
{
    CatalogueDoublons &c = catalogueDoublons();
    qint64 lus = 0;
    Doublons::Couvertures couvertures;
    // Returns -1 for a path it does not know.
    couvertures.taille = [&c](const QString &chemin) {
        return c.tailles.value(chemin, -1);
    };
    // Counts each read and returns a buffer of the known size, capped at maximum when maximum is
    // not negative. The buffer is filled with one byte taken from the path's hash, so two covers
    // of equal size match only when that byte does.
    couvertures.octets = [&c, &lus](const QString &chemin, qint64 maximum) {
        ++lus;
        const qint64 taille = c.tailles.value(chemin);
        return QByteArray(qsizetype(maximum < 0 ? taille : std::min(taille, maximum)),
                          char(qHash(chemin)));
    };
    size_t groupes = 0;
    for (auto _ : etat) {
        // Reset at each iteration, so the counter reports the reads of a single search.
        lus = 0;
        groupes = Doublons::chercher(c.fiches, c.pasDoublons, &couvertures).size();
    }
    etat.counters["groupes"] = double(groupes);
    etat.counters["images lues"] = double(lus);
}

// Five repetitions, with wall-clock times in milliseconds; the data each benchmark uses is built
// before its timed loop.
BENCHMARK(LireTellico)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(ChercherDoublons)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(ChercherDoublonsCouvertures)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return lancerBenchmarks<QCoreApplication>(argc, argv, "bench_autres_catalogues");
}
