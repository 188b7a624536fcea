/* Settlements: the sub-commitments of kind 'L' (settlements and their annulments). */
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM, DOC, PRODU) AS
SELECT S.PKEMP, S.NUMSUB, S.DATAE, S.VADEM, S.DOC, S.PRODU
FROM DESSUB S
WHERE S.TIPO = 'L';
