/*
 * Checks the kiosk's local repositories and services against a real database in a temporary data
 * folder, new for each slot. Data goes from a store through toModel to a service or repository and
 * into the table, then back the same way. To see both halves separately, the slots read the raw
 * columns with scalar, or change a row by plain SQL and look at what the reading side makes of it.
 * Removal stamps a row as deleted instead of erasing it, so reads through a service and raw counts
 * differ on purpose.
 */
#include "await_task.h"
#include "core/codigo_nao_encontrado_repository_local.h"
#include "core/customizacao_repository_local.h"
#include "core/imagem_repository_local.h"
#include "core/stores.h"
#include "core/vinculacao_repository_local.h"
#include "temp_data_dir.h"
#include "vinculacao_builder.h"

#include <QCoroTask>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {
// Gives the first column of the first row. A statement that finds no row yields an invalid
// QVariant, for which isNull() is true and toInt() is 0, so a check for zero or null does not
// prove that a row exists.
QVariant scalar(const QString& sql) {
    QSqlQuery q(DatabaseLocal().open());
    q.exec(sql);
    return q.next() ? q.value(0) : QVariant();
}

// Builds an unsaved pairing, without a creation time. The details are filled in although the table
// does not hold them, so that pairingMapping can see them missing after a read.
VinculacaoModel pairing(AplicativoEnum app, bool local = false) {
    return VinculacaoBuilder()
        .aplicativo(app)
        .idVinculacao(QStringLiteral("v-1"))
        .nomeEmpresa(QStringLiteral("Loja Demo"))
        .detalhes(QVariantMap{{QStringLiteral("NomeAplicativo"), QStringLiteral("Caixa")}})
        .nomeAplicativo(QStringLiteral("Caixa"))
        .servidorLocal(local)
        .build();
}

// A record kind with a UNIQUE column besides the key, to reach the duplicate-value path.
struct EtiquetaModel {
    // Identity and time stamps; baseToMap and baseFromMap handle its columns.
    BaseModel base;
    QString codigo;
};

// The smallest repository the base class allows: a table name and the two conversions. The key
// column in criarTabela is named id_etiqueta, after the same "id_" plus table name pattern that
// idColumns checks for the kiosk's own tables.
class EtiquetaRepository : public TableRepositoryLocal<EtiquetaModel> {
public:
    QString tableName() const override { return QStringLiteral("etiqueta"); }
    // A table of the test's own, beside the kiosk's.
    static void criarTabela() {
        QSqlQuery(DatabaseLocal().open())
            .exec(QStringLiteral(
                "CREATE TABLE etiqueta (id_etiqueta TEXT PRIMARY KEY, data_hora_criado TEXT NOT "
                "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, codigo TEXT "
                "UNIQUE)"));
    }
    // The column names here have to match those in criarTabela and in fromMap; the base columns
    // come first and the record's own is added to them.
    Row toMap(const EtiquetaModel& r) const override {
        Row row = baseToMap(r.base);
        row << qMakePair(QStringLiteral("codigo"), QVariant(r.codigo));
        return row;
    }
    EtiquetaModel fromMap(const QVariantMap& row) const override {
        return {baseFromMap(row), textColumn(row, QStringLiteral("codigo"))};
    }
};
}  // namespace

class TstRepositories : public QObject {
    Q_OBJECT
private:
    // The data folder of the running slot; the database lives in it, so it has to outlast
    // everything a slot reads or writes.
    std::unique_ptr<TempDataDir> m_dir;
    // Created once for all slots, while init changes the data folder under it each time. It
    // therefore has to follow the current database and not hold on to what an earlier slot read.
    VinculacaoService m_vinculacoes{std::make_shared<VinculacaoRepositoryLocal>()};

private Q_SLOTS:
    // Runs before each slot. The folder must exist before the database is opened, and the message
    // has to be announced before it is logged. QtTest fails a slot when an announced message does
    // not come, so a new schema version has to be entered here and in pairingReadSeesEveryWrite.
    void init() {
        m_dir = std::make_unique<TempDataDir>();
        QTest::ignoreMessage(QtInfoMsg, "db version 6");
        DatabaseLocal().open();
    }
    // QtTest calls this after a failed slot too, so no folder or row is carried over to the next
    // one.
    void cleanup() { m_dir.reset(); }

    void idColumns() {
        QCOMPARE(VinculacaoRepositoryLocal().getIdColumnName(), QStringLiteral("id_vinculacao"));
        QCOMPARE(ImagemRepositoryLocal().getIdColumnName(), QStringLiteral("id_imagem"));
        QCOMPARE(CustomizacaoRepositoryLocal().getIdColumnName(),
                 QStringLiteral("id_customizacao"));
    }

    void saveThenUpdateThenSoftDelete() {
        VinculacaoModel m = pairing(AplicativoEnum::velto);
        QVERIFY(!m.base.dataHoraCriado);
        // The returned model carries the creation time and has to replace the old one: that time
        // is what makes the next saveOrUpdate an update instead of an insert.
        m = m_vinculacoes.saveOrUpdate(m);
        QVERIFY(m.base.dataHoraCriado);
        const QDateTime criado = *m.base.dataHoraCriado;

        // The same record saved again updates its row instead of inserting another.
        m.dadosAplicativo.host = QStringLiteral("10.0.0.5");
        m = m_vinculacoes.saveOrUpdate(m);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM vinculacao")).toInt(), 1);
        const auto first = m_vinculacoes.getFirst();
        QVERIFY(first);
        QCOMPARE(first->dadosAplicativo.host, QStringLiteral("10.0.0.5"));
        // An update leaves the creation time alone and sets the time of the last change. The
        // equality also shows that the time comes back from the table without losing precision.
        QCOMPARE(*first->base.dataHoraCriado, criado);
        QVERIFY(first->base.dataHoraUltimaAlteracao);

        // After this the services no longer see the record, while the raw count still finds its
        // row with a deletion time.
        m_vinculacoes.remove(m);
        QVERIFY(!m_vinculacoes.getFirst());
        QVERIFY(m_vinculacoes.getAll().isEmpty());
        QCOMPARE(scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM vinculacao WHERE data_hora_deletado IS NOT NULL"))
                     .toInt(),
                 1);

        // A new pairing after the unpairing is the one read back.
        VinculacaoModel next = m_vinculacoes.saveOrUpdate(pairing(AplicativoEnum::dorsa, true));
        QCOMPARE(m_vinculacoes.getFirst()->base.id, next.base.id);
    }

    // The pairing is read before every ERP statement from a copy kept for the process;
    // whatever writes the table afterwards, through any service object or none, the next
    // read by another object sees it.
    void pairingReadSeesEveryWrite_data() {
        // "escrita" picks the branch that does the writing; "host" is what the reader must see
        // afterwards, with empty meaning that no pairing is left.
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<QString>("host");
        QTest::newRow("updated through another service") << "update"
                                                         << "10.0.0.9";
        QTest::newRow("removed") << "remove"
                                 << "";
        QTest::newRow("raw statement") << "sql"
                                       << "10.0.0.8";
        // The pairing stays untouched in the first folder. The new folder has an empty database,
        // so nothing may be found there.
        QTest::newRow("another data folder") << "folder"
                                             << "";
        QTest::newRow("new pairing after removal") << "replace"
                                                   << "10.0.0.7";
    }
    void pairingReadSeesEveryWrite() {
        QFETCH(QString, escrita);
        QFETCH(QString, host);
        VinculacaoModel m = pairing(AplicativoEnum::dorsa, true);
        m.dadosAplicativo.host = QStringLiteral("10.0.0.1");
        m = m_vinculacoes.saveOrUpdate(m);
        // A service with a repository of its own, neither the one that saved the record nor the
        // one that will change it.
        VinculacaoService leitor{std::make_shared<VinculacaoRepositoryLocal>()};
        // Reading before the change matters: it gives the process a copy that would be out of date
        // afterwards. The second read must give the same as the first.
        QCOMPARE(leitor.getFirst()->dadosAplicativo.host, QStringLiteral("10.0.0.1"));
        QCOMPARE(leitor.getFirst()->dadosAplicativo.host, QStringLiteral("10.0.0.1"));

        VinculacaoService escritor{std::make_shared<VinculacaoRepositoryLocal>()};
        // Declared outside the branches so that the second folder is still there for the reads at
        // the end.
        std::unique_ptr<TempDataDir> outra;
        if (escrita == QLatin1String("update")) {
            m.dadosAplicativo.host = host;
            escritor.saveOrUpdate(m);
        } else if (escrita == QLatin1String("remove")) {
            escritor.remove(m);
        } else if (escrita == QLatin1String("sql")) {
            // Goes past the services and repositories entirely, so no code of theirs can announce
            // the change.
            QVERIFY(QSqlQuery(DatabaseLocal().open())
                        .exec(QStringLiteral("UPDATE vinculacao SET host = '%1'").arg(host)));
        } else if (escrita == QLatin1String("folder")) {
            outra = std::make_unique<TempDataDir>();
            // The new folder's database is first opened by the reads below, which is why the
            // message is announced here without a call to open.
            QTest::ignoreMessage(QtInfoMsg, "db version 6");
        } else {
            escritor.remove(m);
            // Reads between the two writes, so that the finding "no pairing" also has to give way
            // to the record saved next.
            QVERIFY(!leitor.getFirst());
            VinculacaoModel nova = pairing(AplicativoEnum::dorsa, true);
            // A fresh base makes this a record apart from the removed one, so saving it inserts a
            // row instead of touching the old one.
            nova.base = BaseModel::novo();
            nova.dadosAplicativo.host = host;
            escritor.saveOrUpdate(nova);
        }
        // No pairing and a pairing without a host both become an empty string, to fit the single
        // expected column; the count below tells the two apart.
        const std::optional<VinculacaoModel> lida = leitor.getFirst();
        QCOMPARE(lida ? lida->dadosAplicativo.host.value_or(QString()) : QString(), host);
        QCOMPARE(leitor.getAll().size(), host.isEmpty() ? 0 : 1);
    }

    void updateOfDeletedRecordOnlyStampsDeletion() {
        VinculacaoModel m = m_vinculacoes.saveOrUpdate(pairing(AplicativoEnum::velto));
        // This change comes along with the deletion time and must not reach the table: the name
        // read back is still "Loja Demo".
        m.dadosAplicativo.nomeEmpresa = QStringLiteral("Outro nome");
        m.base.dataHoraDeletado = QDateTime::currentDateTime();
        VinculacaoRepositoryLocal repo;
        // The result is the number of rows changed.
        QCOMPARE(repo.update(m), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT nome_empresa FROM vinculacao")).toString(),
                 QStringLiteral("Loja Demo"));
        QVERIFY(!scalar(QStringLiteral("SELECT data_hora_deletado FROM vinculacao")).isNull());
    }

    void updateOfUnsavedRecordFails() {
        VinculacaoModel m = pairing(AplicativoEnum::velto);
        // The creation time alone makes the record look saved, so saveOrUpdate tries an update,
        // finds no row with this id and throws.
        m.base.dataHoraCriado = QDateTime::currentDateTime();
        try {
            m_vinculacoes.saveOrUpdate(m);
            QFAIL("expected a failure");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Nenhum registro atualizado"));
        }
        // A soft delete of an unknown id is not an error.
        VinculacaoRepositoryLocal repo;
        m.base.dataHoraDeletado = QDateTime::currentDateTime();
        // The same unknown id, now with a deletion time: zero rows are changed, and that is
        // reported as a count and not as an exception.
        QCOMPARE(repo.remove(m), 0);
    }

    void duplicates() {
        // A UNIQUE column other than the key: the staff read the friendly text.
        EtiquetaRepository repo;
        // The table does not belong to the kiosk's schema and each slot has a new database, so it
        // is created here, before the first save.
        EtiquetaRepository::criarTabela();
        EtiquetaModel a{BaseModel::novo(), QStringLiteral("X")};
        repo.save(a);
        // Has an id of its own and shares just the code, so the UNIQUE column is the one rule
        // broken.
        EtiquetaModel b{BaseModel::novo(), QStringLiteral("X")};
        try {
            repo.save(b);
            QFAIL("expected a failure");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Existe dado já cadastrado."));
        }
        // The same key saved twice is the database's own failure, passed on unchanged.
        a.codigo = QStringLiteral("Y");
        // Now the other way round: the code is new and the id is already taken. The exception type
        // shows that the friendly text is kept for columns other than the key.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, repo.save(a));
    }

    // The numbers are what the table holds for each application, so changing one would give
    // existing pairings a different meaning. -1 marks a number that must be refused.
    void pairingMapping_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("dorsa") << 1 << int(AplicativoEnum::dorsa);
        QTest::newRow("velto") << 2 << int(AplicativoEnum::velto);
        QTest::newRow("lojaDemo") << 3 << int(AplicativoEnum::lojaDemo);
        QTest::newRow("pavo") << 4 << int(AplicativoEnum::pavo);
        QTest::newRow("unknown") << 5 << -1;
    }
    void pairingMapping() {
        QFETCH(int, stored);
        QFETCH(int, expected);
        VinculacaoModel m = m_vinculacoes.saveOrUpdate(pairing(AplicativoEnum::velto, true));
        // Written by SQL because the model cannot carry an application outside the enum, which the
        // row with 5 needs.
        QSqlQuery(DatabaseLocal().open())
            .exec(QStringLiteral("UPDATE vinculacao SET aplicativo = %1").arg(stored));
        if (expected < 0) {
            // An unknown number has to stop the read; falling back to some application would talk
            // to the wrong system.
            QVERIFY_THROWS_EXCEPTION(TypeException, m_vinculacoes.getFirst());
            return;
        }
        const VinculacaoModel read = *m_vinculacoes.getFirst();
        QCOMPARE(int(read.dadosAplicativo.aplicativo), expected);
        QVERIFY(read.servidorLocal);
        QVERIFY(!read.dadosAplicativo.detalhes);  // details are not stored
        std::unique_ptr<VinculacaoStore> store(VinculacaoStoreFactory::fromEntity(read));
        // Of the four known applications just lojaDemo makes the store a mock.
        QCOMPARE(store->isMock(), expected == int(AplicativoEnum::lojaDemo));
    }

    void newStoreSavesDefaults() {
        std::unique_ptr<VinculacaoStore> store(VinculacaoStoreFactory::novo());
        m_vinculacoes.saveOrUpdate(store->toModel());
        QSqlQuery q(DatabaseLocal().open());
        q.exec(QStringLiteral(
            "SELECT aplicativo, host, porta, servidor_local, id_cliente FROM vinculacao"));
        QVERIFY(q.next());
        // 2 is the number of velto in pairingMapping_data, so a new store starts with that
        // application.
        QCOMPARE(q.value(0).toInt(), 2);
        // toString() gives an empty string for NULL as well, so this accepts a missing host and an
        // empty one alike, and so does the port below.
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QString());
        QCOMPARE(q.value(3).toInt(), 0);
        QCOMPARE(q.value(4).toInt(), 0);
    }

    void customizacao() {
        CustomizacaoService service(std::make_shared<CustomizacaoRepositoryLocal>());
        // An empty table is a normal state and gives no record, not an exception.
        QVERIFY(!service.getFirst());
        std::unique_ptr<CustomizacaoStore> store(CustomizacaoStoreFactory::novo());
        service.saveOrUpdate(store->toModel());
        // Colours are stored as one unsigned 32-bit number, alpha in the top byte: 4282529715 is
        // 0xFF4237B3. That is more than a signed 32-bit integer holds, hence toLongLong and the LL
        // suffix.
        QCOMPARE(scalar(QStringLiteral("SELECT cor_primaria FROM customizacao")).toLongLong(),
                 4282529715LL);
        // 0xFFFFFFFF, opaque white.
        QCOMPARE(scalar(QStringLiteral("SELECT cor_secundaria FROM customizacao")).toLongLong(),
                 4294967295LL);
        QCOMPARE(scalar(QStringLiteral("SELECT tempo_imagem FROM customizacao")).toInt(), 2);

        QSqlQuery(DatabaseLocal().open())
            .exec(QStringLiteral("UPDATE customizacao SET cor_primaria = 4278190080"));
        // 4278190080 is 0xFF000000: no red, green or blue and an alpha of 255. Reading it back has
        // to give opaque black, without the top byte leaking into the colour.
        std::unique_ptr<CustomizacaoStore> read(
            CustomizacaoStoreFactory::fromModel(*service.getFirst()));
        QCOMPARE(read->corPrimaria(), QColor(Qt::black));
        QCOMPARE(read->corPrimaria().alpha(), 255);
    }

    void lerPrecoEmVozIsStoredAndReadBack() {
        CustomizacaoService service(std::make_shared<CustomizacaoRepositoryLocal>());
        std::unique_ptr<CustomizacaoStore> store(CustomizacaoStoreFactory::novo());
        QVERIFY(!store->lerPrecoEmVoz());
        CustomizacaoModel saved = service.saveOrUpdate(store->toModel());
        QCOMPARE(scalar(QStringLiteral("SELECT ler_preco_em_voz FROM customizacao")).toInt(), 0);
        // Hands the saved identity and creation time to the store. Without them its next model
        // would count as unsaved and be inserted as a second record.
        store->setBase(saved.base);
        store->setLerPrecoEmVoz(true);
        service.saveOrUpdate(store->toModel());
        QCOMPARE(scalar(QStringLiteral("SELECT ler_preco_em_voz FROM customizacao")).toInt(), 1);
        std::unique_ptr<CustomizacaoStore> read(
            CustomizacaoStoreFactory::fromModel(*service.getFirst()));
        QVERIFY(read->lerPrecoEmVoz());
        // Changing one setting must not disturb the others; the image time is still the default of
        // 2.
        QCOMPARE(read->tempoImagem(), 2);
    }

    void etiquetaIsStoredAndReadBack() {
        CustomizacaoService service(std::make_shared<CustomizacaoRepositoryLocal>());
        std::unique_ptr<CustomizacaoStore> store(CustomizacaoStoreFactory::novo());
        QVERIFY(!store->etiquetaAtiva());
        CustomizacaoModel saved = service.saveOrUpdate(store->toModel());
        store->setBase(saved.base);
        store->setEtiquetaAtiva(true);
        store->setEtiquetaDigitosCodigo(4);
        store->setEtiquetaDigitosCodigo(7);  // not a layout any scale prints: ignored
        store->setEtiquetaValor(1);
        store->setEtiquetaChave(1);
        service.saveOrUpdate(store->toModel());
        // In SQL || joins text, so the four columns come back as one string: active 1, digits 4,
        // value 1, key 1. The 4 shows that the later attempt to set 7 left the accepted value in
        // place.
        QCOMPARE(scalar(QStringLiteral("SELECT etiqueta_ativa || etiqueta_digitos_codigo || "
                                       "etiqueta_valor || etiqueta_chave FROM customizacao"))
                     .toString(),
                 QStringLiteral("1411"));
        const LayoutEtiquetaBalanca lido = service.getFirst()->etiqueta;
        QVERIFY(lido.ativo);
        QCOMPARE(lido.digitosCodigo, 4);
        // The stored 1 means the weight here and, in the key field, the code with its value
        // zeroed.
        QCOMPARE(lido.valor, LayoutEtiquetaBalanca::Valor::pesoKg);
        QCOMPARE(lido.chave, LayoutEtiquetaBalanca::Chave::codigoValorZerado);

        // A hand-edited row with values no scale uses reads as the defaults.
        QSqlQuery(DatabaseLocal().open())
            .exec(QStringLiteral("UPDATE customizacao SET etiqueta_digitos_codigo = 9, "
                                 "etiqueta_valor = 7, etiqueta_chave = -1"));
        // Each field falls back on its own: 9 digits become 5, value 7 becomes the total price and
        // key -1 the item code.
        const LayoutEtiquetaBalanca estranho = service.getFirst()->etiqueta;
        QCOMPARE(estranho.digitosCodigo, 5);
        QCOMPARE(estranho.valor, LayoutEtiquetaBalanca::Valor::precoTotal);
        QCOMPARE(estranho.chave, LayoutEtiquetaBalanca::Chave::codigoItem);
    }

    void codigosNaoEncontradosCountAndOrder() {
        CodigoNaoEncontradoRepositoryLocal repo;
        // The times are passed in and fixed, so the order does not depend on how fast the test
        // runs.
        const QDateTime t0(QDate(2026, 12, 1), QTime(9, 0));
        repo.registrar(QStringLiteral("789"), t0);
        repo.registrar(QStringLiteral("123"), t0.addSecs(60));
        repo.registrar(QStringLiteral("789"), t0.addSecs(120));
        repo.registrar(QStringLiteral("456"), t0.addSecs(180));
        repo.registrar(QStringLiteral("789"), t0.addSecs(240));

        const QList<CodigoNaoEncontradoModel> lista = repo.listar();
        QStringList ordem;
        for (const auto& c : lista)
            ordem << c.codigo + QLatin1Char('=') + QString::number(c.quantidade);
        // Most frequent first; equal counts: the one scanned last first.
        QCOMPARE(ordem, QStringList({"789=3", "456=1", "123=1"}));
        // The first in the list is 789, scanned at 0, 120 and 240 seconds: its first time stays at
        // the start and the last one moves along.
        QCOMPARE(lista.first().primeiraVez, t0);
        QCOMPARE(lista.first().ultimaVez, t0.addSecs(240));

        repo.limpar();
        QVERIFY(repo.listar().isEmpty());
        // Counting starts afresh after a clear.
        repo.registrar(QStringLiteral("789"), t0.addSecs(300));
        // A count of 4 here would mean that clearing had just hidden the old row.
        QCOMPARE(repo.listar().first().quantidade, 1);
    }

    void codigosNaoEncontradosKeepOnlyTheMostRecent() {
        CodigoNaoEncontradoRepositoryLocal repo;
        // Taken from the class, so the test still fits when the limit changes.
        const int limite = CodigoNaoEncontradoRepositoryLocal::limite;
        const QDateTime t0(QDate(2026, 12, 1), QTime(9, 0));
        // The oldest code was scanned often, but it is the least recent: it goes first.
        for (int i = 0; i < 5; ++i)
            repo.registrar(QStringLiteral("antigo"), t0);
        // Together with "antigo" this makes one code more than the limit, so exactly one has to
        // go. c0 comes one second after it and is the oldest of those that stay.
        for (int i = 0; i < limite; ++i)
            repo.registrar(QStringLiteral("c%1").arg(i), t0.addSecs(i + 1));
        const QList<CodigoNaoEncontradoModel> lista = repo.listar();
        QCOMPARE(lista.size(), limite);
        for (const auto& c : lista)
            QVERIFY(c.codigo != QLatin1String("antigo"));

        // An old code scanned again counts as recent and pushes the oldest one out.
        repo.registrar(QStringLiteral("c0"), t0.addSecs(limite + 1));
        // The table is full again, so this insert pushes one out. c0 was just renewed, which
        // leaves c1 as the least recent.
        repo.registrar(QStringLiteral("novo"), t0.addSecs(limite + 2));
        QStringList codigos;
        for (const auto& c : repo.listar())
            codigos << c.codigo;
        QCOMPARE(codigos.size(), limite);
        QVERIFY(codigos.contains(QStringLiteral("c0")));
        QVERIFY(codigos.contains(QStringLiteral("novo")));
        QVERIFY(!codigos.contains(QStringLiteral("c1")));
    }

    // A PC without a working clock battery may go back in time: the code scanned last is the
    // most recent whatever its time stamp says, and is never evicted by its own insert.
    void codigosNaoEncontradosWithTheClockBehind() {
        CodigoNaoEncontradoRepositoryLocal repo;
        const int limite = CodigoNaoEncontradoRepositoryLocal::limite;
        const QDateTime t0(QDate(2026, 12, 1), QTime(9, 0));
        // Fills the list exactly to the limit, so the next new code already forces one out.
        for (int i = 0; i < limite; ++i)
            repo.registrar(QStringLiteral("c%1").arg(i), t0.addSecs(i));
        const QDateTime atrasado(QDate(2000, 1, 1), QTime(0, 0));
        // Its time lies years before all the stored ones. Evicting by time stamp would remove this
        // very code; by order of scanning it is c0 that goes.
        repo.registrar(QStringLiteral("novo"), atrasado);
        QStringList codigos;
        for (const auto& c : repo.listar())
            codigos << c.codigo;
        QCOMPARE(codigos.size(), limite);
        QVERIFY(codigos.contains(QStringLiteral("novo")));
        QVERIFY(!codigos.contains(QStringLiteral("c0")));
        // The next one pushes out the oldest scan, not the one with the oldest time stamp.
        repo.registrar(QStringLiteral("outro"), atrasado.addSecs(-60));
        // Emptied before it is filled again; otherwise codes from the earlier listing would still
        // be found.
        codigos.clear();
        for (const auto& c : repo.listar())
            codigos << c.codigo;
        QVERIFY(codigos.contains(QStringLiteral("novo")));
        QVERIFY(codigos.contains(QStringLiteral("outro")));
        QVERIFY(!codigos.contains(QStringLiteral("c1")));
        // The first time of a code counted again stays its first.
        repo.registrar(QStringLiteral("novo"), t0);
        // "novo" is looked up by its code, because its position depends on the counts and the
        // order of the others.
        for (const auto& c : repo.listar()) {
            if (c.codigo == QLatin1String("novo")) {
                QCOMPARE(c.quantidade, 2);
                QCOMPARE(c.primeiraVez, atrasado);
                QCOMPARE(c.ultimaVez, t0);
            }
        }
    }

    void codigoLongoDemaisNaoERegistrado() {
        CodigoNaoEncontradoRepositoryLocal repo;
        // One character past the longest code accepted.
        const QString longo(CodigoNaoEncontradoRepositoryLocal::tamanhoMaximo + 1, u'7');
        // Announced before the call, this also makes the log message a requirement: a code dropped
        // silently would fail the slot.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("não registrado")));
        repo.registrar(longo, QDateTime::currentDateTime());
        QVERIFY(repo.listar().isEmpty());
        // The limit is inclusive: a code of exactly this length is recorded.
        const QString maximo(CodigoNaoEncontradoRepositoryLocal::tamanhoMaximo, u'7');
        repo.registrar(maximo, QDateTime::currentDateTime());
        QCOMPARE(repo.listar().size(), 1);
    }

    void imagens() {
        ImagemService service(std::make_shared<ImagemRepositoryLocal>());
        std::unique_ptr<ImagemStore> store(ImagemStoreFactory::novo());
        QVERIFY(!store->mostrarOpcaoDeletar());
        QVERIFY(store->setMostrarOpcaoDeletar(true));
        QVERIFY(store->mostrarOpcaoDeletar());
        // The length is given because the bytes are data and not text: 23 counts the escaped first
        // byte, PNG and the words after it, without the closing NUL.
        store->setBytes(QByteArray("\x89PNG fake picture bytes", 23));
        const ImagemModel saved = service.saveOrUpdate(store->toModel());
        // The file is named after the record's id, which is known once the model has been saved.
        const QString file =
            m_dir->imagesDir() + QStringLiteral("/") + saved.base.id + QStringLiteral(".png");
        QVERIFY(QFile::exists(file));
        // The table holds just the path; the picture itself is in the file.
        QCOMPARE(scalar(QStringLiteral("SELECT image_path FROM imagem")).toString(), file);

        const QList<ImagemModel> all = service.getAll();
        QCOMPARE(all.size(), 1);
        // Reading loads the bytes from the file again, and the path is not handed out with them.
        QCOMPARE(all.first().bytes, store->bytes());
        QVERIFY(all.first().imagePath.isEmpty());
        std::unique_ptr<ImagemStore> fromModel(ImagemStoreFactory::fromModel(all.first()));
        // Whether the delete option shows belongs to the screen and is not saved, so a store made
        // from a model starts without it.
        QVERIFY(!fromModel->mostrarOpcaoDeletar());

        // Takes away the file as well as the record, so removed pictures do not pile up in the
        // folder.
        service.remove(all.first());
        QVERIFY(!QFile::exists(file));
        QVERIFY(service.getAll().isEmpty());
        // Deleting again with the file already gone still stamps the row and does not fail.
        service.remove(all.first());
    }

    void missingBannerFileIsSkipped() {
        ImagemService service(std::make_shared<ImagemRepositoryLocal>());
        ImagemModel a{BaseModel::novo(), QByteArray("a"), {}};
        ImagemModel b{BaseModel::novo(), QByteArray("b"), {}};
        service.saveOrUpdate(a);
        service.saveOrUpdate(b);
        // Removes the file behind the repository's back; the row stays and points to nothing.
        QVERIFY(QFile::remove(ImagemRepositoryLocal::imagePathFor(a.base.id)));
        // The pattern asks for the record's id in the warning, so that the log tells which picture
        // was left out.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Imagem ignorada.*%1").arg(a.base.id)));
        // One unreadable picture must not cost the others: the list comes back with b alone.
        const QList<ImagemModel> all = service.getAll();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().bytes, QByteArray("b"));
    }
};

// Gives the slots a QCoreApplication without a graphical interface.
QTEST_GUILESS_MAIN(TstRepositories)
#include "tst_repositories.moc"
