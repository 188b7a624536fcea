// Table of CPF/CNPJ cases judged by the npm package cpf-cnpj-validator.
const { cpf, cnpj } = require('cpf-cnpj-validator');
let seed = 20260701;
function rnd(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }
function troca(s, i) { const d = (Number(s[i]) + 1 + rnd(8)) % 10; return s.slice(0, i) + d + s.slice(i + 1); }
const linhas = [];
function add(tipo, doc, nota) { const v = tipo === 'cpf' ? cpf.isValid(doc) : cnpj.isValid(doc); linhas.push([tipo, doc, v ? '1' : '0', nota].join('\t')); }
for (let i = 0; i < 40; i++) { const c = cpf.generate(); add('cpf', c, 'gerado'); add('cpf', troca(c, 9 + rnd(2)), 'digito trocado'); add('cpf', troca(c, rnd(9)), 'base trocada'); }
for (let d = 0; d <= 9; d++) add('cpf', String(d).repeat(11), 'iguais');
for (let i = 0; i < 40; i++) {
  let c = cnpj.generate();
  while (/[A-Z]/.test(c)) c = cnpj.generate();
  add('cnpj', c, 'gerado'); add('cnpj', troca(c, 12 + rnd(2)), 'digito trocado'); add('cnpj', troca(c, rnd(12)), 'base trocada');
}
for (let d = 0; d <= 9; d++) add('cnpj', String(d).repeat(14), 'iguais');
add('cnpj', '12ABC34501DE35', 'alfanumerico RFB');
add('cnpj', 'AA345678000114', 'alfanumerico RFB');
add('cnpj', 'AA34567800 0A29'.replace(' ', ''), 'alfanumerico RFB');
add('cnpj', '12345678000A08', 'alfanumerico RFB');
let n = 0;
while (n < 30) { const c = cnpj.generate(); if (!/[A-Z]/.test(c)) continue; n++; add('cnpj', c, 'alfanumerico gerado'); add('cnpj', troca(c, 12 + rnd(2)), 'alfanumerico digito trocado'); }
console.log('# tipo\tdocumento\tvalido\tcaso');
console.log('# Gerada por node com o pacote npm cpf-cnpj-validator 2.1.2 (gera_documentos.cjs): "valido" é o que o pacote diz.');
console.log(linhas.join('\n'));
