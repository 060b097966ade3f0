/*
 * Keeps the whole table layout as one SQL script and runs it on a connection. The script can run
 * on each start, because every statement in it creates something only when it is absent. It does
 * not compare existing tables with the layout; the version number that ensureDemoData checks
 * stands for that.
 */
#include "service/DemoSchema.h"

#include "service/Database.h"

namespace sorvane::service::demo {

namespace {

// IF NOT EXISTS adds a new table or index to an existing file but ignores a changed column in a
// table already there, so such a change needs a new kSchemaVersion. Apart from keys, only
// pagamento and perda in titulos may be NULL. The partial index titulos_perda holds just the rows
// with a perda, and SQLite uses it only for queries that imply perda IS NOT NULL. The WITHOUT
// ROWID tables are stored in key order, so contas_dia keeps the accounts of one store and day side
// by side.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS info(chave TEXT PRIMARY KEY, valor TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS meses(ano_mes INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS fabricantes(id INTEGER PRIMARY KEY, nome TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS produtos(codigo INTEGER PRIMARY KEY, nome TEXT NOT NULL, tipo TEXT NOT NULL,
  cor TEXT NOT NULL, fabricante INTEGER NOT NULL REFERENCES fabricantes(id), linha TEXT NOT NULL,
  sublinha TEXT NOT NULL, produto40 TEXT NOT NULL, custo INTEGER NOT NULL, preco INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS clientes(codigo INTEGER PRIMARY KEY, nome TEXT NOT NULL, cidade TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS fornecedores(id INTEGER PRIMARY KEY, nome TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS usuarios(id INTEGER PRIMARY KEY, nome TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS itens(id INTEGER PRIMARY KEY, tipo INTEGER NOT NULL, loja INTEGER NOT NULL,
  data INTEGER NOT NULL, pedido INTEGER NOT NULL, codigo INTEGER NOT NULL REFERENCES produtos(codigo),
  quantidade INTEGER NOT NULL, preco INTEGER NOT NULL, total INTEGER NOT NULL, custo INTEGER NOT NULL,
  aux1 INTEGER NOT NULL, aux2 INTEGER NOT NULL, aux3 INTEGER NOT NULL, aux4 INTEGER NOT NULL,
  destino INTEGER NOT NULL, recebido INTEGER NOT NULL, categoria TEXT NOT NULL, tipo_pg TEXT NOT NULL,
  usuario INTEGER NOT NULL REFERENCES usuarios(id), devolucao TEXT NOT NULL, obs TEXT NOT NULL,
  lote INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS itens_busca ON itens(tipo, loja, data);
CREATE TABLE IF NOT EXISTS pedidos(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, data INTEGER NOT NULL,
  pedido INTEGER NOT NULL, cliente INTEGER NOT NULL REFERENCES clientes(codigo), total INTEGER NOT NULL,
  dif INTEGER NOT NULL, categoria TEXT NOT NULL, envio INTEGER NOT NULL, vendedor INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS pedidos_busca ON pedidos(loja, data);
CREATE TABLE IF NOT EXISTS titulos(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, natureza TEXT NOT NULL,
  tipo TEXT NOT NULL, emissao INTEGER NOT NULL, vencimento INTEGER NOT NULL, pagamento INTEGER,
  perda INTEGER, valor INTEGER NOT NULL, parceiro TEXT NOT NULL, parceiro_id INTEGER NOT NULL,
  parceiro_loja INTEGER NOT NULL, documento TEXT NOT NULL, historico TEXT NOT NULL, usuario INTEGER NOT NULL,
  cc TEXT NOT NULL, cc2 TEXT NOT NULL, particular TEXT NOT NULL, pedido INTEGER NOT NULL,
  semfundo INTEGER NOT NULL, substituto TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS titulos_busca ON titulos(loja, natureza, emissao, pagamento, perda, vencimento, tipo,
  parceiro_loja, semfundo, particular, valor);
CREATE INDEX IF NOT EXISTS titulos_perda ON titulos(loja, perda) WHERE perda IS NOT NULL;
CREATE TABLE IF NOT EXISTS movimento(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, data INTEGER NOT NULL,
  descricao TEXT NOT NULL, valor INTEGER NOT NULL, conta TEXT NOT NULL, usuario INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS movimento_busca ON movimento(loja, data);
CREATE TABLE IF NOT EXISTS despesas(id INTEGER PRIMARY KEY, loja INTEGER NOT NULL, data INTEGER NOT NULL,
  datahora INTEGER NOT NULL, valor INTEGER NOT NULL, descricao TEXT NOT NULL, movimento TEXT NOT NULL,
  origem TEXT NOT NULL, usuario INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS despesas_busca ON despesas(loja, data);
CREATE TABLE IF NOT EXISTS calculos(data INTEGER PRIMARY KEY, hora INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS contas_dia(loja INTEGER NOT NULL, conta TEXT NOT NULL, data INTEGER NOT NULL,
  valor INTEGER NOT NULL, PRIMARY KEY(loja, data, conta)) WITHOUT ROWID;
)SQL";

} // namespace

// ensureDemoData calls this inside its transaction, before it reads info, since in a new file that
// table must exist first. SQLite rolls back table creation like any other change, so a later
// failure removes what was added here.
void createSchema(Connection& db) {
    db.exec(kSchema);
}

} // namespace sorvane::service::demo
