#include "core/customizacao_repository_local.h"

void CustomizacaoRepositoryLocal::create(QStringList& batch) const {
    batch << QStringLiteral(
        "CREATE TABLE customizacao (id_customizacao TEXT PRIMARY KEY, data_hora_criado TEXT NOT "
        "NULL, data_hora_deletado TEXT, data_hora_ultima_alteracao TEXT, cor_primaria INTEGER NOT "
        "NULL, cor_secundaria INTEGER NOT NULL, tempo_imagem INTEGER NOT NULL, ler_preco_em_voz "
        "INTEGER NOT NULL DEFAULT 0)");
}

Row CustomizacaoRepositoryLocal::toMap(const CustomizacaoModel& r) const {
    Row row = baseToMap(r.base);
    row << qMakePair(QStringLiteral("cor_primaria"), QVariant(r.corPrimaria))
        << qMakePair(QStringLiteral("cor_secundaria"), QVariant(r.corSecundaria))
        << qMakePair(QStringLiteral("tempo_imagem"), QVariant(r.tempoImagem))
        << qMakePair(QStringLiteral("ler_preco_em_voz"), QVariant(r.lerPrecoEmVoz ? 1 : 0));
    return row;
}

CustomizacaoModel CustomizacaoRepositoryLocal::fromMap(const QVariantMap& row) const {
    CustomizacaoModel m;
    m.base = baseFromMap(row);
    m.corPrimaria = integerColumn(row, QStringLiteral("cor_primaria"));
    m.corSecundaria = integerColumn(row, QStringLiteral("cor_secundaria"));
    m.tempoImagem = int(integerColumn(row, QStringLiteral("tempo_imagem")));
    m.lerPrecoEmVoz = integerColumn(row, QStringLiteral("ler_preco_em_voz")) != 0;
    return m;
}
