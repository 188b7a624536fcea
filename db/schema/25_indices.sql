/* Indexes for the searches the module makes on the large tables: the
   pre-generation checks (payments without split, the journal and revenue
   totals of the period, closing entries) and the period filters of the
   execution and accounting files. A large city has millions of journal
   lines; without these the checks read whole tables for every entity. */

CREATE INDEX IDX_RATEIO_PAGAMENTO_ORDPG ON RATEIO_PAGAMENTO (ORDPG);
CREATE INDEX IDX_ORDPAG_DTPAG ON ORDPAG (DTPAG);

CREATE INDEX IDX_RECEIT_DTLAN ON RECEIT (DTLAN);

CREATE INDEX IDX_DESPES_DATAE ON DESPES (DATAE);
CREATE INDEX IDX_DESPES_PKEMPA ON DESPES (PKEMPA);

CREATE INDEX IDX_CONDIA_TCE_DATAE ON CONDIA_TCE (DATAE);
CREATE INDEX IDX_CONDIA_TCE_UG_DATAE ON CONDIA_TCE (UG, DATAE);
CREATE INDEX IDX_CONDIA_TCE_IE ON CONDIA_TCE (IE);
CREATE INDEX IDX_CONDIA_TCE_BALCO ON CONDIA_TCE (BALCO);

CREATE INDEX IDX_RECTAB_NIVEL ON RECTAB (NIVEL);
