-- The demo business's print layouts: a material list for 物料 (form 103), a delivery note
-- for 销售出库单 (2003) and a receipt for 采购入库单 (2002) over imatdoc_h / imatdoc_d, with
-- header fields, lines, totals and the total in capitals. Each is listed in its form's 打印
-- drop-down (showonmenu 1).

INSERT INTO _sysreport (formid, formtype, reportname, template, showonmenu) VALUES
  (103, 1, '物料清单', '{"format": "quorin-report", "version": 1, "page": {"size": "A4", "margins": [15, 12, 15, 12]},
 "bands": [
  {"type": "title", "height": 14, "objects": [
   {"id": "mt1", "type": "text", "x": 0, "y": 2, "w": 180, "h": 9, "text": "物料清单", "size": 16, "bold": true, "align": "center"}]},
  {"type": "pageHeader", "height": 7, "objects": [
   {"id": "mh1", "type": "text", "x": 0, "y": 0, "w": 28, "h": 7, "text": "物料编码", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "mh2", "type": "text", "x": 28, "y": 0, "w": 44, "h": 7, "text": "物料名称", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "mh3", "type": "text", "x": 72, "y": 0, "w": 36, "h": 7, "text": "规格型号", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "mh4", "type": "text", "x": 108, "y": 0, "w": 16, "h": 7, "text": "单位", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "mh5", "type": "text", "x": 124, "y": 0, "w": 28, "h": 7, "text": "类别", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "mh6", "type": "text", "x": 152, "y": 0, "w": 28, "h": 7, "text": "单价", "border": "ltrb", "bold": true, "align": "center"}]},
  {"type": "detail", "dataset": "hdtable", "height": 7, "objects": [
   {"id": "md1", "type": "field", "x": 0, "y": 0, "w": 28, "h": 7, "text": "hdtable.matcode", "border": "ltrb"},
   {"id": "md2", "type": "field", "x": 28, "y": 0, "w": 44, "h": 7, "text": "hdtable.matname", "border": "ltrb", "wrap": true, "autoHeight": true},
   {"id": "md3", "type": "field", "x": 72, "y": 0, "w": 36, "h": 7, "text": "hdtable.model", "border": "ltrb"},
   {"id": "md4", "type": "field", "x": 108, "y": 0, "w": 16, "h": 7, "text": "hdtable.uom", "border": "ltrb", "align": "center"},
   {"id": "md5", "type": "field", "x": 124, "y": 0, "w": 28, "h": 7, "text": "hdtable.groupname", "border": "ltrb"},
   {"id": "md6", "type": "field", "x": 152, "y": 0, "w": 28, "h": 7, "text": "hdtable.price", "border": "ltrb", "align": "right", "format": "#,##0.00"}]},
  {"type": "summary", "height": 10, "objects": [
   {"id": "ms1", "type": "text", "x": 0, "y": 2, "w": 180, "h": 6, "text": "共 [COUNT(hdtable.matcode)] 种物料", "align": "right"}]},
  {"type": "pageFooter", "height": 8, "objects": [
   {"id": "pf1", "type": "line", "x": 0, "y": 0.5, "w": 180, "h": 0},
   {"id": "pf2", "type": "pageNumber", "x": 0, "y": 1.5, "w": 180, "h": 6, "align": "center"},
   {"id": "pf3", "type": "date", "x": 130, "y": 1.5, "w": 50, "h": 6, "format": "yyyy-mm-dd", "align": "right"}]}]}', 1),
  (2003, 5, '销售出库单', '{"format": "quorin-report", "version": 1, "page": {"size": "A4", "margins": [15, 12, 15, 12]},
 "bands": [
  {"type": "title", "height": 30, "objects": [
   {"id": "ct1", "type": "text", "x": 0, "y": 1, "w": 180, "h": 10, "text": "销售出库单", "size": 18, "bold": true, "align": "center"},
   {"id": "ct2", "type": "text", "x": 0, "y": 13, "w": 90, "h": 6, "text": "单号：[hdtable.DocCode]"},
   {"id": "ct3", "type": "text", "x": 90, "y": 13, "w": 90, "h": 6, "text": "日期：[hdtable.DocDate]", "align": "right", "format": "yyyy-mm-dd"},
   {"id": "ct4", "type": "text", "x": 0, "y": 20, "w": 90, "h": 6, "text": "客户：[hdtable.cltName]"},
   {"id": "ct5", "type": "text", "x": 90, "y": 20, "w": 90, "h": 6, "text": "仓库：[hdtable.stname]", "align": "right"}]},
  {"type": "pageHeader", "height": 7, "objects": [
   {"id": "ch1", "type": "text", "x": 0, "y": 0, "w": 12, "h": 7, "text": "行号", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch2", "type": "text", "x": 12, "y": 0, "w": 24, "h": 7, "text": "物料编码", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch3", "type": "text", "x": 36, "y": 0, "w": 38, "h": 7, "text": "物料名称", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch4", "type": "text", "x": 74, "y": 0, "w": 26, "h": 7, "text": "规格型号", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch5", "type": "text", "x": 100, "y": 0, "w": 12, "h": 7, "text": "单位", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch6", "type": "text", "x": 112, "y": 0, "w": 20, "h": 7, "text": "数量", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch7", "type": "text", "x": 132, "y": 0, "w": 22, "h": 7, "text": "单价", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "ch8", "type": "text", "x": 154, "y": 0, "w": 26, "h": 7, "text": "金额", "border": "ltrb", "bold": true, "align": "center"}]},
  {"type": "detail", "dataset": "DTtable", "height": 7, "objects": [
   {"id": "cd1", "type": "field", "x": 0, "y": 0, "w": 12, "h": 7, "text": "DTtable.DocItem", "border": "ltrb", "align": "center"},
   {"id": "cd2", "type": "field", "x": 12, "y": 0, "w": 24, "h": 7, "text": "DTtable.MatCode", "border": "ltrb"},
   {"id": "cd3", "type": "field", "x": 36, "y": 0, "w": 38, "h": 7, "text": "DTtable.MatName", "border": "ltrb", "wrap": true, "autoHeight": true},
   {"id": "cd4", "type": "field", "x": 74, "y": 0, "w": 26, "h": 7, "text": "DTtable.model", "border": "ltrb"},
   {"id": "cd5", "type": "field", "x": 100, "y": 0, "w": 12, "h": 7, "text": "DTtable.UOM", "border": "ltrb", "align": "center"},
   {"id": "cd6", "type": "field", "x": 112, "y": 0, "w": 20, "h": 7, "text": "DTtable.Digit", "border": "ltrb", "align": "right", "format": "#,##0.##"},
   {"id": "cd7", "type": "field", "x": 132, "y": 0, "w": 22, "h": 7, "text": "DTtable.price", "border": "ltrb", "align": "right", "format": "#,##0.00"},
   {"id": "cd8", "type": "field", "x": 154, "y": 0, "w": 26, "h": 7, "text": "DTtable.totalmoney", "border": "ltrb", "align": "right", "format": "#,##0.00"}]},
  {"type": "summary", "height": 30, "objects": [
   {"id": "cs1", "type": "text", "x": 0, "y": 0, "w": 134, "h": 7, "text": "合计", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "cs2", "type": "text", "x": 134, "y": 0, "w": 20, "h": 7, "text": "[SUM(DTtable.Digit)]", "border": "ltrb", "align": "right", "format": "#,##0.##"},
   {"id": "cs3", "type": "text", "x": 154, "y": 0, "w": 26, "h": 7, "text": "[SUM(DTtable.totalmoney)]", "border": "ltrb", "align": "right", "format": "#,##0.00"},
   {"id": "cs4", "type": "text", "x": 0, "y": 7, "w": 180, "h": 7, "text": "金额大写：[UPPER(SUM(DTtable.totalmoney))]", "border": "ltrb"},
   {"id": "cs5", "type": "text", "x": 0, "y": 17, "w": 60, "h": 6, "text": "经手人：[hdtable.empname]"},
   {"id": "cs6", "type": "text", "x": 60, "y": 17, "w": 60, "h": 6, "text": "制单：[hdtable.EnterName]"},
   {"id": "cs7", "type": "text", "x": 120, "y": 17, "w": 60, "h": 6, "text": "签收："}]},
  {"type": "pageFooter", "height": 8, "objects": [
   {"id": "pf1", "type": "line", "x": 0, "y": 0.5, "w": 180, "h": 0},
   {"id": "pf2", "type": "pageNumber", "x": 0, "y": 1.5, "w": 180, "h": 6, "align": "center"},
   {"id": "pf3", "type": "date", "x": 130, "y": 1.5, "w": 50, "h": 6, "format": "yyyy-mm-dd", "align": "right"}]}]}', 1),
  (2002, 5, '采购入库单', '{"format": "quorin-report", "version": 1, "page": {"size": "A4", "margins": [15, 12, 15, 12]},
 "bands": [
  {"type": "title", "height": 30, "objects": [
   {"id": "vt1", "type": "text", "x": 0, "y": 1, "w": 180, "h": 10, "text": "采购入库单", "size": 18, "bold": true, "align": "center"},
   {"id": "vt2", "type": "text", "x": 0, "y": 13, "w": 90, "h": 6, "text": "单号：[hdtable.DocCode]"},
   {"id": "vt3", "type": "text", "x": 90, "y": 13, "w": 90, "h": 6, "text": "日期：[hdtable.DocDate]", "align": "right", "format": "yyyy-mm-dd"},
   {"id": "vt4", "type": "text", "x": 0, "y": 20, "w": 90, "h": 6, "text": "供应商：[hdtable.vndname]"},
   {"id": "vt5", "type": "text", "x": 90, "y": 20, "w": 90, "h": 6, "text": "仓库：[hdtable.stname]", "align": "right"}]},
  {"type": "pageHeader", "height": 7, "objects": [
   {"id": "vh1", "type": "text", "x": 0, "y": 0, "w": 12, "h": 7, "text": "行号", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh2", "type": "text", "x": 12, "y": 0, "w": 24, "h": 7, "text": "物料编码", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh3", "type": "text", "x": 36, "y": 0, "w": 38, "h": 7, "text": "物料名称", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh4", "type": "text", "x": 74, "y": 0, "w": 26, "h": 7, "text": "规格型号", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh5", "type": "text", "x": 100, "y": 0, "w": 12, "h": 7, "text": "单位", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh6", "type": "text", "x": 112, "y": 0, "w": 20, "h": 7, "text": "数量", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh7", "type": "text", "x": 132, "y": 0, "w": 22, "h": 7, "text": "单价", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vh8", "type": "text", "x": 154, "y": 0, "w": 26, "h": 7, "text": "金额", "border": "ltrb", "bold": true, "align": "center"}]},
  {"type": "detail", "dataset": "DTtable", "height": 7, "objects": [
   {"id": "vd1", "type": "field", "x": 0, "y": 0, "w": 12, "h": 7, "text": "DTtable.DocItem", "border": "ltrb", "align": "center"},
   {"id": "vd2", "type": "field", "x": 12, "y": 0, "w": 24, "h": 7, "text": "DTtable.MatCode", "border": "ltrb"},
   {"id": "vd3", "type": "field", "x": 36, "y": 0, "w": 38, "h": 7, "text": "DTtable.MatName", "border": "ltrb", "wrap": true, "autoHeight": true},
   {"id": "vd4", "type": "field", "x": 74, "y": 0, "w": 26, "h": 7, "text": "DTtable.model", "border": "ltrb"},
   {"id": "vd5", "type": "field", "x": 100, "y": 0, "w": 12, "h": 7, "text": "DTtable.UOM", "border": "ltrb", "align": "center"},
   {"id": "vd6", "type": "field", "x": 112, "y": 0, "w": 20, "h": 7, "text": "DTtable.Digit", "border": "ltrb", "align": "right", "format": "#,##0.##"},
   {"id": "vd7", "type": "field", "x": 132, "y": 0, "w": 22, "h": 7, "text": "DTtable.price", "border": "ltrb", "align": "right", "format": "#,##0.00"},
   {"id": "vd8", "type": "field", "x": 154, "y": 0, "w": 26, "h": 7, "text": "DTtable.totalmoney", "border": "ltrb", "align": "right", "format": "#,##0.00"}]},
  {"type": "summary", "height": 30, "objects": [
   {"id": "vs1", "type": "text", "x": 0, "y": 0, "w": 134, "h": 7, "text": "合计", "border": "ltrb", "bold": true, "align": "center"},
   {"id": "vs2", "type": "text", "x": 134, "y": 0, "w": 20, "h": 7, "text": "[SUM(DTtable.Digit)]", "border": "ltrb", "align": "right", "format": "#,##0.##"},
   {"id": "vs3", "type": "text", "x": 154, "y": 0, "w": 26, "h": 7, "text": "[SUM(DTtable.totalmoney)]", "border": "ltrb", "align": "right", "format": "#,##0.00"},
   {"id": "vs4", "type": "text", "x": 0, "y": 7, "w": 180, "h": 7, "text": "金额大写：[UPPER(SUM(DTtable.totalmoney))]", "border": "ltrb"},
   {"id": "vs5", "type": "text", "x": 0, "y": 17, "w": 60, "h": 6, "text": "经手人：[hdtable.empname]"},
   {"id": "vs6", "type": "text", "x": 60, "y": 17, "w": 60, "h": 6, "text": "制单：[hdtable.EnterName]"},
   {"id": "vs7", "type": "text", "x": 120, "y": 17, "w": 60, "h": 6, "text": "签收："}]},
  {"type": "pageFooter", "height": 8, "objects": [
   {"id": "pf1", "type": "line", "x": 0, "y": 0.5, "w": 180, "h": 0},
   {"id": "pf2", "type": "pageNumber", "x": 0, "y": 1.5, "w": 180, "h": 6, "align": "center"},
   {"id": "pf3", "type": "date", "x": 130, "y": 1.5, "w": 50, "h": 6, "format": "yyyy-mm-dd", "align": "right"}]}]}', 1);

-- The document lists print the documents' layouts in their batch entries: the lists 2102
-- and 2103 offer the layouts of their document forms under the document form type.
INSERT INTO _sysreport (formid, formtype, reportname, template, showonmenu)
  SELECT 2102, 5, reportname, template, showonmenu FROM _sysreport WHERE formid = 2002 AND formtype = 5;
INSERT INTO _sysreport (formid, formtype, reportname, template, showonmenu)
  SELECT 2103, 5, reportname, template, showonmenu FROM _sysreport WHERE formid = 2003 AND formtype = 5;

-- Shelf labels for the materials (物料标签), one per material: name, code, model and unit
-- over a Code 128 barcode of the material code, in a box to cut along.
INSERT INTO _sysreport (formid, formtype, reportname, template, showonmenu) VALUES
  (103, 1, '物料标签', '{"format": "quorin-report", "version": 1, "page": {"size": "A4", "margins": [15, 12, 15, 12]},
 "bands": [
  {"type": "detail", "dataset": "hdtable", "height": 34, "objects": [
   {"id": "lb1", "type": "rect", "x": 0, "y": 1, "w": 100, "h": 31},
   {"id": "lb2", "type": "field", "x": 3, "y": 2.5, "w": 94, "h": 7, "text": "hdtable.matname", "size": 12, "bold": true},
   {"id": "lb3", "type": "text", "x": 3, "y": 9.5, "w": 60, "h": 5, "text": "[hdtable.model]  [hdtable.uom]", "size": 9},
   {"id": "lb4", "type": "barcode", "x": 3, "y": 15, "w": 70, "h": 15.5, "text": "hdtable.matcode", "symbology": "code128"},
   {"id": "lb5", "type": "field", "x": 75, "y": 24, "w": 22, "h": 6, "text": "hdtable.price", "format": "#,##0.00", "align": "right", "size": 9}]}]}', 1);
