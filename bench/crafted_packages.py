#!/usr/bin/python3
"""Measures `moque-cli templates import` on template packages as a hostile
sender makes them: time and peak memory (/usr/bin/time -v) per class of
crafted package, and whether the data file stayed as it was.

    bench/crafted_packages.py [--cli build/moque-cli] [--keep DIR]

Each package is made from a sound one that moque-cli exports, changed with
SQLite; each import runs in a fresh copy of one data directory. Target: every
package read or refused in under 300 MB and 20 s; a refused one leaves the
data file byte for byte as it was.
"""

import argparse
import hashlib
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

TARGET_MB = 300
TARGET_S = 20


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def md5(path):
    with open(path, 'rb') as f:
        return hashlib.md5(f.read()).hexdigest()


def craft(base, path, statements, wal=False):
    shutil.copy(base, path)
    db = sqlite3.connect(path)
    for s in statements:
        if isinstance(s, tuple):
            db.execute(*s)
        else:
            db.executescript(s)
    db.commit()
    if wal:
        db.execute('pragma journal_mode=wal')
    db.close()


def numbers(n):
    return f'with recursive n(i) as (select 1 union all select i+1 from n where i<{n}) '


def jpeg_claiming(jpeg, width, height):
    """The picture with its start-of-frame marker patched to claim width x height."""
    b = bytearray(jpeg)
    at = b.find(b'\xff\xc0')
    b[at + 5:at + 7] = height.to_bytes(2, 'big')
    b[at + 7:at + 9] = width.to_bytes(2, 'big')
    return bytes(b)


def many_templates(count, items, picture):
    """Statements that make `count` waybills of `items` print items each from the first template."""
    cols = ('CtlName,CtlCName,CtlType,CtlX,CtlY,CtlH,CtlW,CtlLH,SrcX,SrcY,SrcH,SrcW,NeedPrint,NeedShow,CtlFontName,'
            'CtlFontSize,BreakFontSize,Bold,Italic,UnderLine,FitParam,BreakNum,InitValue,ShowOrd,CtlFontColor,Align')
    return [
        f'insert into _ckControl (CheckTypeID,{cols}) {numbers(count)}, m(j) as (select 1 union all select j+1 '
        f'from m where j<{items}) select 1000+i,{cols} from n,m,(select * from _ckControl where CheckTypeID=1 '
        f'order by rowid limit 1)',
        f"insert into _Config (DMName,DMValue,CheckTypeId) {numbers(count)} select 'cfgSerial',i,1000+i from n",
        ('insert into _CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,XMove,YMove,THeight,TWidth,'
         'HVPrint,ImgFile,Visiable,CheckBoxs,IsCommon,ShowOrd,IsDefault,PWidth,PHeight,Img_Bytes,Ini_Text) '
         + numbers(count) + "select 1000+i,'快递单（样张'||i||'）',TypeFirstName,'样张'||i,XMove,YMove,THeight,"
         "TWidth,HVPrint,ImgFile,Visiable,CheckBoxs,IsCommon,ShowOrd,'0',PWidth,PHeight,?,Ini_Text "
         'from _CKTypeTable,n where CheckTypeID=1', (picture,)),
        'delete from _ckControl where CheckTypeID<1000; delete from _Config where CheckTypeId between 1 and 999; '
        'delete from _CKTypeTable where CheckTypeID<1000;',
    ]


def classes(base, picture, work):
    """(name, maker) for every class; a maker makes the package and returns its path."""
    def package(name, statements=(), wal=False):
        def make():
            path = os.path.join(work, name + '.tpk')
            craft(base, path, list(statements), wal)
            return path
        return make

    def special(kind):
        def make():
            if kind == 'device':
                return '/dev/zero'
            path = os.path.join(work, kind + '.tpk')
            if kind == 'fifo':
                os.mkfifo(path)
            else:
                os.makedirs(path)
            return path
        return make

    second = ' where rowid=(select max(rowid) from _CKTypeTable)'
    tables = ''.join(f'create table Extra{i} ({",".join(f"c{j}" for j in range(100))});' for i in range(20000))
    return [
        ('sound package, 2 templates', package('sound')),
        ('1,000 templates, 100 items each (largest accepted)', package('many', many_templates(1000, 100, picture))),
        ('25 pictures of 19 MB (accepted)',
         package('pictures', many_templates(25, 10, picture + bytes(19 * 1024 * 1024)))),
        ('package in WAL mode', package('wal', wal=True)),
        ('two templates of one name', package('names', ["update _CKTypeTable set TypeName='快递单（通用快递单）'"])),
        ('two templates of one number', package('numbers', ['update _CKTypeTable set CheckTypeID=7'])),
        ("picture name '../evil.jpg'", package('parent', ["update _CKTypeTable set ImgFile='../evil.jpg'"])),
        ('picture name with NUL', package('nul', ["update _CKTypeTable set ImgFile='kdd'||char(0)||'.jpg'"])),
        ('a kind the data file lacks', package('kind', [
            "update _CKTypeTable set TypeFirstName='电汇单',TypeName='电汇单（样张）'" + second])),
        ('generated column of 300 MB a row', package('generated', [
            "alter table _CKTypeTable add column Slow as (length(printf('%.*c',300000000,'x')))"])),
        ('stored generated column', package('stored', ['create table Extra (a, b as (a*2) stored)'])),
        ('view', package('view', ['create view Templates as select * from _CKTypeTable'])),
        ('virtual table', package('virtual', ['create virtual table Words using fts5(a)'])),
        ('trigger', package('trigger', ['create trigger Stamp after insert on _Config begin select 1; end'])),
        ('schema of 20,000 tables of 100 columns', package('schema', [tables])),
        ('2,001 print items for one template', package('items', [
            f"insert into _ckControl (CheckTypeID,CtlName) {numbers(2001)} select 1,'ZD'||i from n"])),
        ('2,000,000 print items for one template', package('items2m', [
            f"insert into _ckControl (CheckTypeID,CtlName) {numbers(2000000)} select 1,'ZD'||i from n"])),
        ('100,001 configuration entries', package('config', [
            f"insert into _Config (DMName,DMValue,CheckTypeId) {numbers(100001)} select 'cfg',i,1 from n"])),
        ('picture of 21 MB', package('bigpicture', [
            'update _CKTypeTable set Img_Bytes=zeroblob(21*1024*1024) where CheckTypeID=1'])),
        ('picture claiming 60000 x 60000 pixels', package('pixels', [
            ('update _CKTypeTable set Img_Bytes=?', (jpeg_claiming(picture, 60000, 60000),))])),
        ('ten texts of 30 MB in one row', package('texts', [
            'update _CKTypeTable set ' + ','.join(f"{c}=printf('%.*c',30000000,'x')" for c in (
                'TypeName', 'TypeDescribe', 'CheckBoxs', 'ImgFile', 'TypeFirstName', 'XMove', 'YMove', 'TWidth',
                'THeight', 'HVPrint')) + ' where CheckTypeID=1'])),
        ('a name of 33 MB', package('value', [
            "update _CKTypeTable set TypeDescribe=printf('%.*c',33*1024*1024,'x')"])),
        ('file of 600 MB', package('huge', [
            'create table Filler (b); ' + ';'.join(['insert into Filler values (zeroblob(30000000))'] * 20)])),
        ('/dev/zero', special('device')),
        ('a FIFO', special('fifo')),
        ('a folder', special('folder')),
    ]


def measure(cli, data, package):
    start = time.monotonic()
    try:
        p = run(['/usr/bin/time', '-v', cli, '--data-dir', data, 'templates', 'import', package], timeout=120)
    except subprocess.TimeoutExpired:
        return None, 120.0, 0, 'timed out'
    seconds = time.monotonic() - start
    rss = re.search(r'Maximum resident set size \(kbytes\): (\d+)', p.stderr)
    said = [l for l in p.stderr.splitlines() if not l.startswith('\t') and 'QStandardPaths' not in l
            and not l.startswith('Command')]
    summary = [l for l in p.stdout.splitlines() if l.startswith('templates imported')]
    return p.returncode, seconds, int(rss.group(1)) // 1024 if rss else 0, (said[0] if said else summary[-1] if summary else '')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--cli', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'moque-cli'))
    parser.add_argument('--keep', help='make the packages in this folder and keep them')
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    work = args.keep or tempfile.mkdtemp(prefix='moque-crafted-')
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, 'source')
    target = os.path.join(work, 'target')
    for d in (source, target):
        if run([cli, '--data-dir', d, 'init']).returncode != 0:
            sys.exit(f'cannot make the data directory {d}')
    base = os.path.join(work, 'base.tpk')
    if run([cli, '--data-dir', source, 'templates', 'export', '--ids', '1,2', '--output', base]).returncode != 0:
        sys.exit('cannot export the sound package')
    with sqlite3.connect(base) as db:
        picture = db.execute('select Img_Bytes from _CKTypeTable where CheckTypeID=1').fetchone()[0]

    print(f'{"package":<52} {"size":>8} {"exit":>4} {"seconds":>8} {"peak MB":>8}  data file  what it said')
    met = True
    for name, make in classes(base, picture, work):
        path = make()
        size = os.path.getsize(path) if os.path.isfile(path) else 0
        data = os.path.join(work, 'run')
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(target, data)
        before = md5(os.path.join(data, 'Data', 'EPData.ini'))
        code, seconds, mb, said = measure(cli, data, path)
        unchanged = md5(os.path.join(data, 'Data', 'EPData.ini')) == before
        kept = 'same' if unchanged else 'changed'
        ok = code is not None and seconds < TARGET_S and mb < TARGET_MB and (code == 0 or unchanged)
        met = met and ok
        print(f'{name:<52} {size / 1048576:>6.1f}MB {code if code is not None else "-":>4} {seconds:>8.2f} '
              f'{mb:>8}  {kept:<9}  {said[:110]}{"" if ok else "  <-- MISSED"}')
        if os.path.isfile(path) and not args.keep:
            os.remove(path)
    print(f'target (every package under {TARGET_MB} MB and {TARGET_S} s, a refused one leaving the data file '
          f'as it was): {"met" if met else "MISSED"}')
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if met else 1


if __name__ == '__main__':
    sys.exit(main())
