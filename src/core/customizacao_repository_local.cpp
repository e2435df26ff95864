/*
 * Supplies the SQL of the customizacao table and converts its records to rows and back.
 * DatabaseLocal runs the create statement on a new file and adds the colunasEtiqueta columns to an
 * older one. A column's name has to match in the SQL, in toMap and in fromMap.
 */
#include "core/customizacao_repository_local.h"

void CustomizacaoRepositoryLocal::create(QStringList& batch) const {
    // Reaches new databases only: a column added here also needs a step in
    // DatabaseLocal::onUpgrade and a higher schema version, or existing files will lack it.
    batch << QStringLiteral(
                 "CREATE TABLE customizacao (id_customizacao TEXT PRIMARY KEY, data_hora_criado "
                 "TEXT NOT NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, "
                 "cor_primaria INTEGER NOT NULL, cor_secundaria INTEGER NOT NULL, tempo_imagem "
                 "INTEGER NOT NULL, ler_preco_em_voz INTEGER NOT NULL DEFAULT 0, %1)")
                 .arg(colunasEtiqueta().join(QStringLiteral(", ")));
}

QStringList CustomizacaoRepositoryLocal::colunasEtiqueta() {
    // Each column needs its DEFAULT, since SQLite refuses to add a NOT NULL column without one to
    // an existing table.
    return {QStringLiteral("etiqueta_ativa INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("etiqueta_digitos_codigo INTEGER NOT NULL DEFAULT 5"),
            QStringLiteral("etiqueta_valor INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("etiqueta_chave INTEGER NOT NULL DEFAULT 0")};
}

Row CustomizacaoRepositoryLocal::toMap(const CustomizacaoModel& r) const {
    Row row = baseToMap(r.base);
    row << qMakePair(QStringLiteral("cor_primaria"), QVariant(r.corPrimaria))
        << qMakePair(QStringLiteral("cor_secundaria"), QVariant(r.corSecundaria))
        << qMakePair(QStringLiteral("tempo_imagem"), QVariant(r.tempoImagem))
        << qMakePair(QStringLiteral("ler_preco_em_voz"), QVariant(r.lerPrecoEmVoz ? 1 : 0))
        << qMakePair(QStringLiteral("etiqueta_ativa"), QVariant(r.etiqueta.ativo ? 1 : 0))
        << qMakePair(QStringLiteral("etiqueta_digitos_codigo"), QVariant(r.etiqueta.digitosCodigo))
        << qMakePair(QStringLiteral("etiqueta_valor"), QVariant(int(r.etiqueta.valor)))
        << qMakePair(QStringLiteral("etiqueta_chave"), QVariant(int(r.etiqueta.chave)));
    return row;
}

CustomizacaoModel CustomizacaoRepositoryLocal::fromMap(const QVariantMap& row) const {
    CustomizacaoModel m;
    m.base = baseFromMap(row);
    m.corPrimaria = integerColumn(row, QStringLiteral("cor_primaria"));
    m.corSecundaria = integerColumn(row, QStringLiteral("cor_secundaria"));
    m.tempoImagem = int(integerColumn(row, QStringLiteral("tempo_imagem")));
    m.lerPrecoEmVoz = integerColumn(row, QStringLiteral("ler_preco_em_voz")) != 0;
    // A value this build does not know (a hand-edited file) falls back to the default.
    m.etiqueta.ativo = integerColumn(row, QStringLiteral("etiqueta_ativa")) != 0;
    const qint64 digitos = integerColumn(row, QStringLiteral("etiqueta_digitos_codigo"));
    // Tested as 64 bits before narrowing, so a huge number cannot wrap into the range; 7 leaves
    // the model's default in place.
    if (digitos >= 4 && digitos <= 6)
        m.etiqueta.digitosCodigo = int(digitos);
    // toMap stores the enumerator's own number, so renumbering Valor or Chave would change the
    // meaning of rows already saved.
    if (integerColumn(row, QStringLiteral("etiqueta_valor")) == 1)
        m.etiqueta.valor = LayoutEtiquetaBalanca::Valor::pesoKg;
    if (integerColumn(row, QStringLiteral("etiqueta_chave")) == 1)
        m.etiqueta.chave = LayoutEtiquetaBalanca::Chave::codigoValorZerado;
    return m;
}
