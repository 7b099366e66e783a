-- PostgreSQL only: what the login role of each user of the suite may do.
-- Run by the set-up after the schema, as the schema's owner; it can be run
-- again at any time (an upgrade gives the rights of this version).
--
-- Every user logs in as a role of their own, "<user code in lower case>@<database>",
-- member of the group "vnm_usuarios@<database>", which holds the rights below.
-- The server's own tables (SV_) are reached only through the functions
-- below, which run as their owner and answer for the logged-in role only.

DO $$
DECLARE
  grupo text := 'vnm_usuarios@' || current_database();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = grupo) THEN
    EXECUTE format('CREATE ROLE %I NOLOGIN', grupo);
  END IF;
END $$;

-- The code of the suite's user logged in, NULL for any other role. The
-- session's role, not current_user: inside these functions current_user is
-- their owner, and a role that SETs another stays the one that logged in.
-- These two are PL/pgSQL: they keep their plans for the session, where a SQL
-- function is planned again in each statement that calls it, and the row
-- policies call vnm_empresas() in every statement of a desk.
CREATE OR REPLACE FUNCTION vnm_usuario() RETURNS varchar
  LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  usuario varchar;
BEGIN
  SELECT COD_USUA INTO usuario FROM SV_USUAR WHERE LOWER(COD_USUA) || '@' || current_database() = session_user::text;
  RETURN usuario;
END $$;

-- The companies granted to the logged-in user: what the row policies read.
CREATE OR REPLACE FUNCTION vnm_empresas() RETURNS smallint[]
  LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
  RETURN (SELECT COALESCE(array_agg(COD_EMPR), '{}') FROM SV_USEMP WHERE COD_USUA = vnm_usuario());
END $$;

CREATE OR REPLACE FUNCTION vnm_datos_usuario()
  RETURNS TABLE (COD_USUA varchar, TIP_USUA varchar, IND_BLOQ varchar, MEN_BLOQ varchar, IND_MENU varchar)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT S.COD_USUA, S.TIP_USUA, S.IND_BLOQ, S.MEN_BLOQ, S.IND_MENU FROM SV_USUAR S, GN_USUAR G
   WHERE G.COD_USUA = S.COD_USUA AND S.COD_USUA = vnm_usuario()
$$;

CREATE OR REPLACE FUNCTION vnm_empresas_usuario() RETURNS TABLE (COD_EMPR smallint, NOM_EMPR varchar)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT E.COD_EMPR, E.NOM_EMPR FROM SV_USEMP U, GN_EMPRE E
   WHERE U.COD_EMPR = E.COD_EMPR AND U.COD_USUA = vnm_usuario() ORDER BY E.COD_EMPR
$$;

CREATE OR REPLACE FUNCTION vnm_permiso(programa varchar) RETURNS varchar
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT FLG_PERM FROM SV_PERMI WHERE COD_USUA = vnm_usuario() AND COD_PROG = programa
$$;

-- A session of the logged-in user, in a company granted to them (or none
-- when they have none, as the login reply allows).
CREATE OR REPLACE FUNCTION vnm_iniciar_sesion(empresa smallint, programa varchar, direccion varchar, protocolo varchar)
  RETURNS integer LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  usuario varchar := vnm_usuario();
  numero integer;
BEGIN
  IF usuario IS NULL THEN
    RAISE EXCEPTION 'El usuario % no es un usuario del servidor de aplicaciones', session_user;
  END IF;
  IF cardinality(vnm_empresas()) > 0 AND NOT empresa = ANY (vnm_empresas()) THEN
    RAISE EXCEPTION 'El usuario % no tiene acceso a la empresa %', usuario, empresa;
  END IF;
  LOCK TABLE SV_SESIO IN SHARE ROW EXCLUSIVE MODE;
  SELECT COALESCE(MAX(RMT_SESI), 0) + 1 INTO numero FROM SV_SESIO;
  INSERT INTO SV_SESIO (RMT_SESI, COD_USUA, COD_EMPR, COD_PROG, DIR_IPAD, PRO_TOCO, FEC_INIC)
  VALUES (numero, usuario, empresa, programa, LEFT(direccion, 45), LEFT(protocolo, 10), LOCALTIMESTAMP(0));
  RETURN numero;
END $$;

-- The session's company: only a company granted to the user, only in a session of their own.
CREATE OR REPLACE FUNCTION vnm_asignar_empresa(sesion integer, empresa smallint) RETURNS boolean
  LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
  IF NOT COALESCE(empresa = ANY (vnm_empresas()), false) THEN
    RETURN false;
  END IF;
  UPDATE SV_SESIO SET COD_EMPR = empresa WHERE RMT_SESI = sesion AND COD_USUA = vnm_usuario();
  RETURN true;
END $$;

-- A file of the template store, by its name, for a user of the suite.
CREATE OR REPLACE FUNCTION vnm_plantilla(nombre varchar) RETURNS TABLE (CON_ARCH bytea)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
  SELECT P.CON_ARCH FROM SV_PLANT P WHERE P.NOM_ARCH = nombre AND vnm_usuario() IS NOT NULL
$$;

DO $$
DECLARE
  grupo text := 'vnm_usuarios@' || current_database();
  t record;
  f record;
BEGIN
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), grupo);
  REVOKE CREATE ON SCHEMA public FROM PUBLIC;
  EXECUTE format('GRANT USAGE ON SCHEMA public TO %I', grupo);
  FOR f IN SELECT p.oid::regprocedure AS firma FROM pg_proc p
            WHERE p.pronamespace = 'public'::regnamespace AND p.proname LIKE 'vnm\_%' LOOP
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f.firma);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f.firma, grupo);
  END LOOP;

  -- Read every client table; write only where the module writes: the
  -- severance rows it updates, the template table of its dialog, the logs
  -- and the sequence numbers of the general library.
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'public' LOOP
    EXECUTE format('REVOKE ALL ON TABLE %I FROM PUBLIC, %I', t.tablename, grupo);
    IF t.tablename NOT LIKE 'sv\_%' THEN
      EXECUTE format('GRANT SELECT ON TABLE %I TO %I', t.tablename, grupo);
    END IF;
  END LOOP;
  FOR t IN SELECT * FROM (VALUES ('nm_cesan', 'UPDATE'), ('nm_rcert', 'INSERT, UPDATE, DELETE'),
                                 ('gn_dloge', 'INSERT, UPDATE, DELETE'), ('gn_dlogf', 'INSERT'),
                                 ('gn_cormt', 'INSERT, UPDATE'), ('gn_logpr', 'DELETE'),
                                 ('gn_rgpro', 'DELETE')) AS w (tabla, derechos)
            WHERE EXISTS (SELECT 1 FROM pg_tables WHERE schemaname = 'public' AND tablename = w.tabla) LOOP
    EXECUTE format('GRANT %s ON TABLE %I TO %I', t.derechos, t.tabla, grupo);
  END LOOP;

  -- Each table with a company column shows and takes only the rows of the
  -- user's companies. The function's result is computed once per statement
  -- (the subquery), so the company's index serves the condition.
  FOR t IN SELECT c.table_name FROM information_schema.columns c
             JOIN pg_tables p ON p.schemaname = c.table_schema AND p.tablename = c.table_name
            WHERE c.table_schema = 'public' AND c.column_name = 'cod_empr' AND c.table_name NOT LIKE 'sv\_%' LOOP
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t.table_name);
    EXECUTE format('DROP POLICY IF EXISTS vnm_empresas ON %I', t.table_name);
    EXECUTE format('CREATE POLICY vnm_empresas ON %I USING (cod_empr = ANY ((SELECT vnm_empresas())::smallint[]))'
                   ' WITH CHECK (cod_empr = ANY ((SELECT vnm_empresas())::smallint[]))', t.table_name);
    IF NOT EXISTS (SELECT 1 FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]
                    WHERE i.indrelid = format('%I', t.table_name)::regclass AND a.attname = 'cod_empr') THEN
      EXECUTE format('CREATE INDEX %I ON %I (cod_empr)', t.table_name || '_cod_empr', t.table_name);
    END IF;
  END LOOP;
END $$;

-- Under a row policy PostgreSQL lets an index serve only the leakproof
-- conditions of a statement. Its numeric comparisons are not marked so, and
-- employees and third parties are NUMERIC(15,0) keys: unmarked, a lookup of
-- one employee reads all the rows of the company, and a join by employee
-- does so once per row. These comparisons raise no error and tell nothing
-- but their result, so they are marked leakproof in this database. Only a
-- superuser may do it: another owner is warned, and the lookups stay slow.
DO $$
DECLARE
  f text;
BEGIN
  IF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
    RAISE WARNING 'Las comparaciones de NUMERIC no se marcan LEAKPROOF: hace falta un superusuario.'
                  ' Las consultas por empleado leerán todas las filas de la empresa';
    RETURN;
  END IF;
  FOREACH f IN ARRAY ARRAY['numeric_eq', 'numeric_lt', 'numeric_le', 'numeric_gt', 'numeric_ge'] LOOP
    EXECUTE format('ALTER FUNCTION pg_catalog.%I(numeric, numeric) LEAKPROOF', f);
  END LOOP;
END $$;

-- Left by earlier versions: one role shared by every desk, with its password in a table.
DROP TABLE IF EXISTS SV_ROLCL;
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vnm_cli_' || current_database()) THEN
    EXECUTE format('DROP OWNED BY %I', 'vnm_cli_' || current_database());
    EXECUTE format('DROP ROLE %I', 'vnm_cli_' || current_database());
  END IF;
END $$;
