/* Entry numbers of the journal, drawn when the movement file numbers the entries. */
CREATE SEQUENCE GEN_CONPLA_SAGRES_ID;
