// Prints how long each operation the UI thread runs on the local database (and on the
// banner files) takes, median and p99 over repeated runs, on a real file under a temporary
// data folder holding what a kiosk in use holds: a pairing, the customisation, 10 photo
// banners of about 3 MB, 500 not-found codes, 400 days of availability and the password row.
#include "configuracao/customizacao/imagem_widget_controller.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/copia_exibicao.h"
#include "core/customizacao_repository_local.h"
#include "core/database_local.h"
#include "core/disponibilidade.h"
#include "core/imagem_repository_local.h"
#include "core/saude.h"
#include "core/saude_exportador.h"
#include "core/senha_local_repository.h"
#include "core/stores.h"
#include "core/vinculacao_repository_local.h"
#include "foto_sintetica.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A 1920x1080 picture that compresses like a photograph.
QByteArray fotoPng(int n) {
    return fotoSintetica(n, 1920, 1080);
}

// Runs `passo` `vezes` times (after `preparo`, untimed, before each) and prints the median
// and the 99th percentile in milliseconds.
void medir(const char* nome, int vezes, const std::function<void()>& passo,
           const std::function<void()>& preparo = {}) {
    // vezes must be at least 1: the figures are read from the sorted list by position, and an
    // empty list has none.
    QList<double> ms;
    for (int i = 0; i < vezes; ++i) {
        if (preparo)
            preparo();
        // The clock starts after preparo has returned, so whatever it resets or writes stays out
        // of the sample.
        QElapsedTimer t;
        t.start();
        passo();
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    // For an even count this is the upper of the two middle samples: with 10 runs, index 5, the
    // sixth smallest.
    const double mediana = ms.at(ms.size() / 2);
    // Truncated rank, capped at the last index: 200 runs give index 198, the second slowest, and
    // 500 give 495; with 50, 30 or 10 runs it is simply the slowest one.
    const double p99 = ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.99)));
    std::printf("  %-58s median %8.3f ms   p99 %8.3f ms   (n=%d)\n", nome, mediana, p99, vezes);
}

// Fills the fresh database through the repositories that main then times. It has to run after main
// has set the data folder variables and before the first measurement.
void povoar() {
    VinculacaoService vinculacoes(std::make_shared<VinculacaoRepositoryLocal>());
    VinculacaoModel v;
    v.base = BaseModel::novo();
    v.nomeAplicativo = QStringLiteral("Dorsa");
    v.dadosAplicativo.aplicativo = AplicativoEnum::dorsa;
    v.dadosAplicativo.idVinculacaoAplicativo = QStringLiteral("bench");
    v.dadosAplicativo.idCliente = 1;
    v.dadosAplicativo.cpfCnpj = QStringLiteral("11222333000181");
    v.dadosAplicativo.nomeEmpresa = QStringLiteral("Supermercado Bom Preço Ltda");
    v.dadosAplicativo.host = QStringLiteral("192.168.0.10");
    v.dadosAplicativo.porta = QStringLiteral("5432");
    v.servidorLocal = true;
    vinculacoes.saveOrUpdate(v);

    CustomizacaoService customizacoes(std::make_shared<CustomizacaoRepositoryLocal>());
    CustomizacaoModel c;
    c.base = BaseModel::novo();
    c.corPrimaria = 0xFF112233;
    c.corSecundaria = 0xFF445566;
    c.tempoImagem = 8;
    customizacoes.saveOrUpdate(c);

    ImagemService imagens(std::make_shared<ImagemRepositoryLocal>());
    double total = 0;
    for (int i = 0; i < 10; ++i) {
        ImagemModel img;
        img.base = BaseModel::novo();
        img.bytes = fotoPng(i);
        // Sum of the encoded sizes for the average printed below, in decimal megabytes.
        total += double(img.bytes.size());
        imagens.saveOrUpdate(img);
    }
    std::printf("  banners: 10 PNGs 1920x1080, %.1f MB each\n", total / 10 / 1e6);

    CodigoNaoEncontradoRepositoryLocal codigos;
    const QDateTime agora = QDateTime::currentDateTime();
    // Fills the table up to limite, so that each new code main saves later goes over it. Padding
    // to ten digits gives 13-digit codes, 7890000000000, 7890000000001 and so on, all different.
    for (int i = 0; i < CodigoNaoEncontradoRepositoryLocal::limite; ++i)
        codigos.registrar(QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')), agora);

    DisponibilidadeRepositoryLocal disponibilidade;
    const QDate hoje = QDate::currentDate();
    // Goes from the oldest day to today: with 400 days kept, d runs from 399 down to 0, so the
    // last row is for the day main's minute writes use.
    for (int d = DisponibilidadeRepositoryLocal::diasGuardados - 1; d >= 0; --d) {
        DisponibilidadeDia dia;
        dia.dia = hoje.addDays(-d);
        dia.minutosLigado = 900;
        dia.minutosDisponivel = 890;
        dia.consultas = 300;
        dia.causas.insert(QStringLiteral("Servidor não respondeu"), 2);
        disponibilidade.somar(dia);
    }
    // The two arrays are filler of 16 and 32 bytes, handed over ready-made, so no password is
    // hashed here.
    SenhaLocalRepository::salvarVerificador(QByteArray(16, 'a'), QByteArray(32, 'b'), 200000,
                                            QStringLiteral("bench"));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // Both variables have to be set before povoar first opens the database, so that it lands in
    // the temporary folder. The folder is deleted when dir goes out of scope.
    qputenv("TARVIO_DATA_DIR", dir.path().toUtf8());
    qputenv("TARVIO_IMAGES_DIR", dir.filePath(QStringLiteral("images")).toUtf8());
    // The "db version" line of every open would drown the figures.
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));

    std::printf("Local database on the UI thread (%s, %s)\n",
                qPrintable(QSysInfo::prettyProductName()),
                qPrintable(QSysInfo::currentCpuArchitecture()));
    povoar();

    // The reset is the untimed step, run before each pass, so that no open starts from what the
    // pass before left behind.
    medir(
        "open the file (start-up, existing file at this version)", 50,
        [] { DatabaseLocal().open(); }, [] { DatabaseLocal::resetForTests(); });
    VinculacaoService vinculacoes(std::make_shared<VinculacaoRepositoryLocal>());
    medir("read the pairing (kept in memory, nothing written since)", 500,
          [&] { vinculacoes.getFirst(); });
    DisponibilidadeRepositoryLocal disponibilidade;
    // One minute's figures, used in two ways below: as the untimed write that comes before each
    // pairing read, and as the write that is itself timed.
    DisponibilidadeDia minuto;
    minuto.dia = QDate::currentDate();
    minuto.minutosLigado = 1;
    minuto.minutosDisponivel = 1;
    minuto.consultas = 3;
    medir(
        "read the pairing (after a write: read from the file)", 200,
        [&] { vinculacoes.getFirst(); }, [&] { disponibilidade.somar(minuto); });
    CustomizacaoService customizacoes(std::make_shared<CustomizacaoRepositoryLocal>());
    medir("read the customisation", 200, [&] { customizacoes.getFirst(); });
    ImagemService imagens(std::make_shared<ImagemRepositoryLocal>());
    medir("banner list for the carousel (paths only)", 200, [&] { imagens.listarArquivos(); });
    // What the customisation screen runs on the UI thread as it opens: the banner list,
    // one store per tile and each tile's picture source as the tiles bind (the pictures
    // are read and decoded on Qt Quick's loader thread).
    auto servico = std::make_shared<ImagemService>(std::make_shared<ImagemRepositoryLocal>());
    // The controller is built and destroyed inside the pass, so both count in the figure; only the
    // service is shared between passes.
    medir("opening the customisation screen (list, 10 tiles' sources)", 200, [&] {
        ImagemWidgetController tela(servico, nullptr, nullptr);
        tela.iniciar();
        for (ImagemStore* tile : tela.imagens())
            tile->urlArquivo();
    });
    CodigoNaoEncontradoRepositoryLocal codigos;
    // Captured by reference and raised on each pass, so the codes are 9990, 9991 and on to 999199,
    // none of them among the 789 codes stored by povoar.
    int n = 0;
    medir("save a not-found code (count and trim to 500)", 200, [&] {
        codigos.registrar(QStringLiteral("999%1").arg(n++), QDateTime::currentDateTime());
    });
    medir("the minute's availability write", 200, [&] { disponibilidade.somar(minuto); });
    QDir().mkpath(dir.filePath(QStringLiteral("metricas")));
    Saude saude{LimitesSaude{}};
    // Takes a pointer to saude, which is therefore declared first and destroyed after it.
    SaudeExportador exportador(&saude, dir.filePath(QStringLiteral("metricas")),
                               dir.filePath(QStringLiteral("status.json")));
    medir("the health status write (status.json and tarvio.prom)", 200,
          [&] { exportador.escrever(); });

    std::printf("Off the UI thread, for comparison (the carousel's reader pool)\n");
    // first() needs a list that is not empty; povoar has stored ten banners.
    const ImagemModel primeira = imagens.listarArquivos().first();
    // The copy is removed first so that obter has to make it again on each pass; the removal is
    // inside the timed step.
    medir("decode one banner PNG and compose its 1920x1080 copy", 10, [&] {
        CopiaExibicao::remover(primeira.base.id);
        CopiaExibicao::obter(
            {primeira.base.id, primeira.imagePath, QSize(1920, 1080), QColor(Qt::black)});
    });
    // Depends on the measurement above, whose last pass leaves the copy in place for obter to
    // find. In the other order the first pass would have to make it.
    medir("read the stored 1920x1080 display copy", 30, [&] {
        CopiaExibicao::obter(
            {primeira.base.id, primeira.imagePath, QSize(1920, 1080), QColor(Qt::black)});
    });
    // Done while the temporary folder and the application object still exist; both are destroyed
    // on return.
    DatabaseLocal::resetForTests();
    return 0;
}
