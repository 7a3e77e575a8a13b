-- Demo business: 物料类别 kept as a real tree, and materials listed by that tree.
--
-- Form ids / menu ids
--   101  物料类别            the material groups, now a maintained tree (type 2)
--   5101 物料（按类别）       the materials, chosen through the group tree (type 3)
--
-- The groups keep their codes, so every material still names a valid group. Two new top
-- groups, 建材 (09) and 五金 (10), take the building-material and hardware groups under them:
--   钢材 01 > 螺纹钢 0101 ...                 two levels
--   管材管件 02 > 镀锌钢管 0201 ...           two levels
--   建材 09 > 水泥砂石 03 > 水泥 0301 ...     three levels (also 涂料防水 06, 板材木材 07)
--   五金 10 > 五金工具 04 > 紧固件 0401 ...   three levels (also 电线电缆 05, 劳保用品 08)
-- A row's id is its six-character rowid; treecontrol joins the ids from the top group down.

ALTER TABLE imatgroup ADD COLUMN treecontrol varchar(60) COLLATE NOCASE;
ALTER TABLE imatgroup ADD COLUMN parentrowid varchar(20) COLLATE NOCASE;
CREATE INDEX imatgroup_treecontrol ON imatgroup (treecontrol);

INSERT INTO imatgroup (rowid, matgroup, groupname, rootgroup, memo) VALUES
  ('101901', '09', '建材', '09', '水泥砂石、涂料防水、板材木材'),
  ('101902', '10', '五金', '10', '五金工具、电线电缆、劳保用品');

-- Where each group hangs: a top group has none; a two-character group under 建材 or 五金
-- hangs there; a four-character group under the group its first two characters name.
CREATE TEMP TABLE demo_group_parent AS
SELECT matgroup,
       CASE WHEN matgroup IN ('01', '02', '09', '10') THEN NULL
            WHEN matgroup IN ('03', '06', '07') THEN '09'
            WHEN matgroup IN ('04', '05', '08') THEN '10'
            ELSE substr(matgroup, 1, 2) END AS parent
  FROM imatgroup;

UPDATE imatgroup SET treecontrol = rowid, parentrowid = ''
 WHERE matgroup IN (SELECT matgroup FROM demo_group_parent WHERE parent IS NULL);
-- One level a pass, parents first; three levels need two passes.
UPDATE imatgroup
   SET treecontrol = (SELECT p.treecontrol || imatgroup.rowid FROM demo_group_parent gp
                        JOIN imatgroup p ON p.matgroup = gp.parent WHERE gp.matgroup = imatgroup.matgroup),
       parentrowid = (SELECT p.rowid FROM demo_group_parent gp
                        JOIN imatgroup p ON p.matgroup = gp.parent WHERE gp.matgroup = imatgroup.matgroup)
 WHERE treecontrol IS NULL
   AND EXISTS (SELECT 1 FROM demo_group_parent gp JOIN imatgroup p ON p.matgroup = gp.parent
                WHERE gp.matgroup = imatgroup.matgroup AND p.treecontrol IS NOT NULL);
UPDATE imatgroup
   SET treecontrol = (SELECT p.treecontrol || imatgroup.rowid FROM demo_group_parent gp
                        JOIN imatgroup p ON p.matgroup = gp.parent WHERE gp.matgroup = imatgroup.matgroup),
       parentrowid = (SELECT p.rowid FROM demo_group_parent gp
                        JOIN imatgroup p ON p.matgroup = gp.parent WHERE gp.matgroup = imatgroup.matgroup)
 WHERE treecontrol IS NULL
   AND EXISTS (SELECT 1 FROM demo_group_parent gp JOIN imatgroup p ON p.matgroup = gp.parent
                WHERE gp.matgroup = imatgroup.matgroup AND p.treecontrol IS NOT NULL);
DROP TABLE demo_group_parent;

------------------------------------------------------------------------------------------
-- 物料类别 as a tree: captions "编码 名称"; the list keeps the tree's own order (shorter
-- codes first), so every group comes after the group it hangs under.
------------------------------------------------------------------------------------------

INSERT INTO _systreeset (formid, nodeid, listfield, treeformid) VALUES (101, 'matgroup', 'groupname', NULL);
UPDATE gform SET index1 = NULL WHERE formid = 101;
UPDATE _sysmenu SET formtype = 2 WHERE menuid = '101';
UPDATE _sysfunclink SET origformtype = 2 WHERE origformid = 101;
UPDATE _sysfunclink SET linkformtype = 2 WHERE linkformid = '101';
-- The record view shows one field a row.
UPDATE gfield SET visible = 1, RowNo = statisid, ColNo = 1, lengthnum = 1 WHERE formid = 101 AND headflag = 0;
-- A material's group is picked in the tree.
UPDATE gfield SET FTFormType = 2 WHERE formid = 103 AND fieldid = 'matgroup';

------------------------------------------------------------------------------------------
-- 物料（按类别）: the fields of 物料, listed by the group tree.
------------------------------------------------------------------------------------------

INSERT INTO gform (formid, formname, hdtable, index1) VALUES (5101, '物料（按类别）', 'imatgeneral', 'matcode');
INSERT INTO _systreeset (formid, nodeid, listfield, treeformid) VALUES (5101, NULL, NULL, 101);
CREATE TEMP TABLE demo_tree_fields AS SELECT * FROM gfield WHERE formid = 103;
UPDATE demo_tree_fields SET formid = 5101;
INSERT INTO gfield SELECT * FROM demo_tree_fields;
DROP TABLE demo_tree_fields;

INSERT INTO _sysmenu (menuid, menuname, formid, formtype, parentmenu, rowid, treecontrol, actived) VALUES
  ('5101', '物料（按类别）', 5101, 3, '100001', '105101', '100001105101', 1);

-- New tree rows draw their ids after the groups' and the menu's.
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM imatgroup),
                    (SELECT max(CAST(rowid AS INTEGER)) FROM _sysmenu))
 WHERE nodename = 'treeid';
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM imatgroup))
 WHERE nodename = 'rowid';
