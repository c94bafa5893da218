#!/usr/bin/env python3
"""The web edition of the demo workspace in headless Chromium, opened from its folder (file://)
and from a local web server: labels, tree keys, search, basket CSV, language, row URLs, and
names shown as text.

Usage: web_edition_test.py ECAT_CLI [--screenshots DIR]"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

CLI = None
SCREENSHOTS = None
HOSTILE = '<img src=x onerror=alert(1)>'


def chromium(user_data, downloads, width=1366, height=850):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    for flag in ('--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + user_data, '--window-size=%d,%d' % (width, height)):
        options.add_argument(flag)
    options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                              'download.prompt_for_download': False})
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
                              options=options)
    driver.execute_cdp_cmd('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
    return driver


class Edition:
    """The demo workspace with one hostile row, published once for all tests."""

    def __init__(self, hostile=True):
        self.temp = tempfile.mkdtemp(prefix='ecat-web-')
        self.workspace = os.path.join(self.temp, 'ws')
        os.mkdir(self.workspace)
        self.cli('demo')
        if hostile:
            self.hostile_child = self.cli('add', 'Tree001', '--top', HOSTILE, 'X<b>1</b>').strip()
        self.folder = os.path.join(self.temp, 'web')
        out = self.cli('publish-web', 'Tree001', 'Tree002', '--out', self.folder)
        self.summary = out.strip().split('\t')
        self.server = subprocess.Popen([sys.executable, '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                        '--directory', self.folder],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.server.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (...)"
        self.port = int(line.split(' port ')[1].split()[0])

    def cli(self, *args):
        return subprocess.run([CLI, *args], cwd=self.workspace, check=True, capture_output=True, text=True).stdout

    def close(self):
        self.server.terminate()
        self.server.wait(10)
        shutil.rmtree(self.temp, ignore_errors=True)


EDITION = None


class Reader:
    """Helpers over one browser on one base address."""

    base = None

    @classmethod
    def setUpClass(cls):
        cls.downloads = os.path.join(EDITION.temp, 'downloads-' + cls.__name__)
        os.makedirs(cls.downloads, exist_ok=True)
        cls.driver = chromium(os.path.join(EDITION.temp, 'profile-' + cls.__name__), cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open(self, hash_part):
        # A new document each time: a change of the hash alone would keep the page's state.
        self.driver.get('about:blank')
        self.driver.get(self.base + hash_part)
        self.wait(lambda d: d.execute_script('return document.body.dataset.ready') == 'true')
        self.driver.execute_script('localStorage.clear()')

    def wait(self, condition, timeout=10):
        # The page redraws what a condition reads (breadcrumbs, tree rows): an element replaced
        # between finding and reading it is read again on the next try.
        return WebDriverWait(self.driver, timeout, ignored_exceptions=(StaleElementReferenceException,)).until(condition)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def hash(self):
        return self.js('return location.hash')

    def details(self):
        return [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, '#details li')]

    def title(self):
        return self.driver.find_element(By.ID, 'details-title').text

    def selected_row(self):
        rows = self.driver.find_elements(By.CSS_SELECTOR, '#tree .row.selected')
        return rows[0].get_attribute('data-child') if rows else None

    def severe_logs(self):
        # The server's 404 for the favicon the browser asks for by itself is no fault of the page.
        return [e for e in self.driver.get_log('browser') if e['level'] == 'SEVERE' and 'favicon.ico' not in e['message']]

    def label(self, number):
        self.wait(lambda d: d.find_elements(By.CSS_SELECTOR, '#picture .label'))
        for node in self.driver.find_elements(By.CSS_SELECTOR, '#picture .label'):
            if node.text == number:
                return node
        self.fail('no label ' + number)

    # The demo: row 1 "Блок цилиндров" has a drawing whose label 2 is row 3 "Крышка" (245-0000112).
    def test_label_selects_part_and_hover_works_both_ways(self):
        self.open('#/Tree001/1')
        self.assertEqual(self.title(), 'Блок цилиндров')
        self.label('2').click()
        self.wait(lambda d: self.hash() == '#/Tree001/3')
        self.wait(lambda d: self.title() == 'Крышка')
        self.assertEqual(self.selected_row(), '3')
        self.assertIn('Обозначение 245-0000112', self.details())
        self.assertIn('Позиция 2', self.details())
        self.wait(lambda d: 'Масса 0,650 кг' in self.details())  # characteristics with their units
        self.assertIn('active', self.label('2').get_attribute('class'))
        # Hovering a tree row marks its label; hovering a label marks its row.
        row = self.driver.find_element(By.CSS_SELECTOR, '#tree .row[data-child="4"]')
        ActionChains(self.driver).move_to_element(row).perform()
        self.wait(lambda d: 'hover' in self.label('3').get_attribute('class'))
        ActionChains(self.driver).move_to_element(self.label('5')).perform()
        self.wait(lambda d: 'hover' in d.find_element(By.CSS_SELECTOR, '#tree .row[data-child="6"]').get_attribute('class'))
        # Zoom keeps the labels on their places in the picture.
        before = self.label('2').location
        self.driver.find_element(By.ID, 'zoom-in').click()
        self.assertNotEqual(self.label('2').location, before)
        self.driver.find_element(By.ID, 'zoom-fit').click()
        self.assertEqual(self.label('2').location, before)
        # The browser's back button returns to the earlier row.
        self.driver.back()
        self.wait(lambda d: self.title() == 'Блок цилиндров')
        self.assertEqual(self.severe_logs(), [])

    def test_tree_walked_by_keys(self):
        self.open('#/Tree001')
        tree = self.driver.find_element(By.ID, 'tree')
        tree.click()
        # The hostile row was added at the top level, before the engine.
        first = EDITION.hostile_child
        steps = [(Keys.HOME, first), (Keys.ARROW_DOWN, '0'), (Keys.ARROW_RIGHT, '0'), (Keys.ARROW_RIGHT, '1'),
                 (Keys.ARROW_DOWN, '12'), (Keys.ARROW_LEFT, '0'), (Keys.ARROW_LEFT, '0'), (Keys.ARROW_DOWN, None)]
        for key, expected in steps:
            tree.send_keys(key)
            if expected is not None:
                self.wait(lambda d: self.selected_row() == expected, 5)
        # Left on an open row closed it: the row below the engine is the next top-level row.
        self.wait(lambda d: self.title() == 'Сцепление')
        self.assertEqual(self.js('return document.querySelector("#r-0").getAttribute("aria-expanded")'), 'false')
        tree.send_keys(Keys.END)
        self.wait(lambda d: self.title() != 'Сцепление')
        tree.send_keys(Keys.HOME, Keys.ARROW_DOWN, Keys.ENTER)
        self.wait(lambda d: d.find_elements(By.CSS_SELECTOR, '#r-1'))
        self.assertEqual(self.hash(), '#/Tree001/0')
        self.assertEqual(self.title(), 'Двигатель')

    def test_search_by_characteristic(self):
        self.open('#/Tree001')
        self.driver.find_element(By.ID, 'search-button').click()
        criterion = self.driver.find_element(By.CSS_SELECTOR, '#criteria .criterion')
        Select(criterion.find_element(By.CSS_SELECTOR, '.parameter')).select_by_visible_text('Масса')
        Select(criterion.find_element(By.CSS_SELECTOR, '.operator')).select_by_visible_text('больше')
        criterion.find_element(By.CSS_SELECTOR, '.value').send_keys('4')
        self.driver.find_element(By.ID, 'search-run').click()
        self.wait(lambda d: d.find_elements(By.CSS_SELECTOR, '#search-results a'))
        found = [a.text for a in self.driver.find_elements(By.CSS_SELECTOR, '#search-results a')]
        self.assertIn('Блок цилиндров 245-0000110', found)   # 4,500 kg: compared as a number
        self.assertNotIn('Кронштейн 245-0000111', found)     # 0,420 kg
        self.driver.find_elements(By.CSS_SELECTOR, '#search-results a')[0].click()
        self.wait(lambda d: self.selected_row() is not None and self.hash().startswith('#/Tree001/'))
        masses = [line for line in self.details() if line.startswith('Масса')]
        self.assertTrue(masses and float(masses[0].split()[1].replace(',', '.')) > 4, masses)

    def test_search_criteria_all_hold(self):
        # Two criteria on the same characteristic make a range: only the 0,650 kg cover is in it.
        self.open('#/Tree001')
        self.driver.find_element(By.ID, 'search-button').click()
        self.driver.find_element(By.ID, 'criterion-add').click()
        for criterion, (op, value) in zip(self.driver.find_elements(By.CSS_SELECTOR, '#criteria .criterion'),
                                          (('больше', '0,5'), ('меньше', '1'))):
            Select(criterion.find_element(By.CSS_SELECTOR, '.parameter')).select_by_visible_text('Масса')
            Select(criterion.find_element(By.CSS_SELECTOR, '.operator')).select_by_visible_text(op)
            criterion.find_element(By.CSS_SELECTOR, '.value').send_keys(value)
        self.driver.find_element(By.ID, 'search-run').click()
        self.wait(lambda d: d.find_elements(By.CSS_SELECTOR, '#search-results a'))
        found = [a.text for a in self.driver.find_elements(By.CSS_SELECTOR, '#search-results a')]
        self.assertIn('Крышка 245-0000112', found)
        self.assertNotIn('Блок цилиндров 245-0000110', found)  # 4,500 kg
        self.assertNotIn('Кронштейн 245-0000111', found)      # 0,420 kg

    def test_selected_row_is_timed_without_the_search_data(self):
        # A row's characteristics come with its tree chunk: the details are whole before the
        # search has read anything, and the page notes the row as shown once its picture is decoded.
        self.open('#/Tree001/3')
        self.wait(lambda d: 'Масса 0,650 кг' in self.details())
        self.assertFalse(self.js("return !!ECAT.searchIndex['Tree001']"))
        shown = lambda: self.js("return performance.getEntriesByName('ecat-row-shown').map(function (e) { return e.detail; })")
        self.wait(lambda d: 3 in shown())
        self.assertTrue(self.js("var img = document.querySelector('#picture img'); return img.complete && img.naturalWidth > 0"))
        self.label('3').click()
        self.wait(lambda d: shown()[-1:] == [4])
        self.assertEqual(self.title(), 'Втулка')

    def test_basket_sums_items_and_downloads_csv(self):
        self.open('#/Tree001/3')
        for child, qty in (('3', '2'), ('4', '1'), ('3', '1')):
            self.driver.get(self.base + '#/Tree001/' + child)
            self.wait(lambda d: self.selected_row() == child)
            field = self.driver.find_element(By.ID, 'order-qty')
            field.clear()
            field.send_keys(qty)
            self.driver.find_element(By.ID, 'order-add').click()
        self.assertEqual(self.driver.find_element(By.ID, 'basket-button').text, 'Заказ (2)')
        self.driver.find_element(By.ID, 'basket-button').click()
        cells = [[td.text for td in tr.find_elements(By.TAG_NAME, 'td')[:3]]
                 + [tr.find_element(By.TAG_NAME, 'input').get_attribute('value')]
                 for tr in self.driver.find_elements(By.CSS_SELECTOR, '#basket-table tbody tr')]
        self.assertEqual(cells, [['1', 'Крышка', '245-0000112', '3'], ['2', 'Втулка', '245-0000113', '1']])
        # The basket outlives a reload of the page.
        self.driver.refresh()
        self.wait(lambda d: d.find_element(By.ID, 'basket-button').text == 'Заказ (2)')
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        self.driver.find_element(By.ID, 'basket-button').click()
        self.driver.find_element(By.ID, 'basket-csv').click()
        path = os.path.join(self.downloads, 'order.csv')
        self.wait(lambda d: os.path.exists(path) and os.path.getsize(path) > 0)
        data = open(path, 'rb').read()
        self.assertTrue(data.startswith(b'\xef\xbb\xbf'))
        self.assertEqual(data[3:].decode('utf-8').split('\r\n'),
                         ['№;Наименование;Обозначение;Количество', '1;Крышка;245-0000112;3', '2;Втулка;245-0000113;1', ''])

    def test_language_switch(self):
        self.open('#/Tree001/3')
        self.driver.find_element(By.ID, 'lang-en').click()
        self.wait(lambda d: self.title() == 'Cover')
        self.assertIn('Part Number 245-0000112', self.details())
        self.wait(lambda d: 'Mass 0,650 kg' in self.details())
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, '#r-0 .name').text, 'Engine')
        self.assertEqual(self.js('return document.documentElement.lang'), 'en')
        self.driver.find_element(By.ID, 'lang-ru').click()
        self.wait(lambda d: self.title() == 'Крышка')

    def test_row_url_opens_the_row_with_its_path(self):
        self.open('#/Tree001/5')
        self.wait(lambda d: self.title() == 'Пружина')
        crumbs = [a.text for a in self.driver.find_elements(By.CSS_SELECTOR, '#crumbs a')]
        self.assertEqual(crumbs, ['Автомобиль грузовой ВК-4320', 'Двигатель', 'Блок цилиндров', 'Пружина'])
        self.assertIn('active', self.label('4').get_attribute('class'))
        # A row far down the tree is scrolled into view.
        self.open('#/Tree001/142')
        self.wait(lambda d: self.title() == 'Шестерня')
        self.wait(lambda d: self.selected_row() == '142')
        self.open('#/Tree001/999999')
        self.wait(lambda d: self.title() == 'Строка не найдена')

    def test_other_catalog_in_the_same_page_shows_its_own_rows(self):
        # Both catalogs number their rows from 0: none of the first one's rows may stay on screen.
        names = lambda: {n.get_attribute('data-child'): n.find_element(By.CSS_SELECTOR, '.name').text
                         for n in self.driver.find_elements(By.CSS_SELECTOR, '#tree .row')}
        self.open('#/Tree001')
        self.assertEqual(names()['0'], 'Двигатель')
        self.js("location.hash = '#/Tree002'")
        self.wait(lambda d: [a.text for a in d.find_elements(By.CSS_SELECTOR, '#crumbs a')] == ['Двигатель Д-245.7'])
        self.assertEqual(names()['0'], 'Двигатель Д-245.7')
        self.js("location.hash = '#/Tree001/2'")
        self.wait(lambda d: self.title() == 'Кронштейн')
        self.js("location.hash = '#/Tree002/2'")
        self.wait(lambda d: self.title() == 'Подшипник 6205')
        self.assertEqual([names().get(k) for k in '012'], ['Двигатель Д-245.7', 'Блок цилиндров', 'Подшипник 6205'])
        self.assertEqual(self.selected_row(), '2')

    def test_hostile_name_is_text(self):
        self.open('#/Tree001/' + EDITION.hostile_child)
        self.wait(lambda d: self.title() == HOSTILE)
        row = self.driver.find_element(By.ID, 'r-' + EDITION.hostile_child)
        self.assertEqual(row.find_element(By.CSS_SELECTOR, '.name').text, HOSTILE)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, 'img[src="x"], b'), [])
        self.assertIn('Обозначение X<b>1</b>', self.details())
        csp = self.driver.find_element(By.CSS_SELECTOR, 'meta[http-equiv="Content-Security-Policy"]')
        self.assertIn("script-src 'self'", csp.get_attribute('content'))


class FromFolder(Reader, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = 'file://' + os.path.join(EDITION.folder, 'index.html')
        super().setUpClass()

    def test_home_lists_catalogs_and_pages(self):
        self.open('')
        links = {a.text: a.get_attribute('href') for a in self.driver.find_elements(By.CSS_SELECTOR, '#home a')}
        self.assertTrue(links['Автомобиль грузовой ВК-4320'].endswith('#/Tree001'))
        self.assertIn('Информация об изделии', links)
        self.assertTrue(any(h.endswith('pages/Second.htm') for h in links.values()))


class FromWebServer(Reader, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = 'http://127.0.0.1:%d/' % EDITION.port
        super().setUpClass()

    def test_edition_is_whole(self):
        self.assertEqual(EDITION.summary[1:3], ['2', str(143 + 1 + 41)])
        self.assertTrue(os.path.exists(os.path.join(EDITION.folder, 'ecat-web-edition.txt')))
        self.assertFalse([n for n in os.listdir(EDITION.temp) if n.startswith('.web-edition')])


class LargeEdition(unittest.TestCase):
    """A generated catalog whose row index comes in several parts, read side by side."""

    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix='ecat-web-large-')
        workspace = os.path.join(cls.temp, 'ws')
        os.mkdir(workspace)
        run = lambda *a: subprocess.run([CLI, *a], cwd=workspace, check=True, capture_output=True, text=True).stdout
        run('init')
        cls.tree = run('synth', '--rows', '20000', '--pictures', '6').split()[0]
        cls.folder = os.path.join(cls.temp, 'web')
        cls.rows = int(run('publish-web', cls.tree, '--out', cls.folder).split('\t')[2])
        cls.driver = chromium(os.path.join(cls.temp, 'profile'), cls.temp)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.temp, ignore_errors=True)

    def open(self, hash_part):
        self.driver.get('about:blank')
        self.driver.get('file://' + os.path.join(self.folder, 'index.html') + hash_part)
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_script('return document.body.dataset.ready') == 'true')

    def test_row_index_parts_make_one_index_in_display_order(self):
        self.open('#/' + self.tree)
        self.assertGreater(self.driver.execute_script('return ECAT.catalogs[arguments[0]].info.index', self.tree), 2)
        WebDriverWait(self.driver, 20).until(lambda d: d.execute_script('return !!ECAT.rowIndex[arguments[0]]', self.tree))
        # Every row once, each found at its place; the last one and one with a picture, opened by
        # URL in a new page, are shown with their whole path.
        checked = self.driver.execute_script("""
            var ix = ECAT.rowIndex[arguments[0]], n = ix.rows.length / 7, bad = 0;
            for (var k = 0; k < n; ++k) if (ix.rowOf.get(ix.rows[7 * k]) !== k) ++bad;
            var drawn = Array.from(ix.illOf.keys());
            return [n, ix.rowOf.size, bad, ix.rows[7 * (n - 1)], drawn[drawn.length - 1]];""", self.tree)
        self.assertEqual(checked[:3], [self.rows, self.rows, 0])
        for child in checked[3:]:
            self.open('#/%s/%d' % (self.tree, child))
            WebDriverWait(self.driver, 20).until(lambda d: d.execute_script(
                "var s = document.querySelector('#tree .row.selected'); return s && s.dataset.child") == str(child))
            crumbs = self.driver.find_elements(By.CSS_SELECTOR, '#crumbs a')
            self.assertTrue(crumbs[-1].get_attribute('href').endswith('/%d' % child))
        self.assertTrue(self.driver.execute_script(
            "var img = document.querySelector('#picture img'); return !!img && img.complete && img.naturalWidth > 0"))


def screenshots(folder):
    os.makedirs(folder, exist_ok=True)
    base = 'file://' + os.path.join(EDITION.folder, 'index.html')
    for name, width, height in (('desktop', 1366, 850), ('phone', 390, 844)):
        driver = chromium(os.path.join(EDITION.temp, 'shots-' + name), folder, width, height)
        try:
            driver.get(base + '#/Tree001/3')
            WebDriverWait(driver, 10).until(lambda d: d.execute_script('return document.body.dataset.ready') == 'true')
            time.sleep(0.5)
            driver.save_screenshot(os.path.join(folder, name + '-reader.png'))
            driver.find_element(By.ID, 'order-add').click()
            driver.find_element(By.ID, 'basket-button').click()
            driver.save_screenshot(os.path.join(folder, name + '-basket.png'))
            driver.find_element(By.ID, 'basket-close').click()
            driver.find_element(By.ID, 'search-button').click()
            driver.find_element(By.CSS_SELECTOR, '#criteria .value').send_keys('Втулка')
            Select(driver.find_element(By.CSS_SELECTOR, '#criteria .parameter')).select_by_value('name')
            Select(driver.find_element(By.CSS_SELECTOR, '#criteria .operator')).select_by_index(4)
            driver.find_element(By.ID, 'search-run').click()
            time.sleep(0.3)
            driver.save_screenshot(os.path.join(folder, name + '-search.png'))
        finally:
            driver.quit()


if __name__ == '__main__':
    CLI = os.path.abspath(sys.argv[1])
    rest = sys.argv[2:]
    if '--screenshots' in rest:
        SCREENSHOTS = rest[rest.index('--screenshots') + 1]
    EDITION = Edition(hostile=not SCREENSHOTS)
    try:
        if SCREENSHOTS:
            screenshots(SCREENSHOTS)
            sys.exit(0)
        program = unittest.main(argv=[sys.argv[0], '-v'], exit=False)
        sys.exit(0 if program.result.wasSuccessful() else 1)
    finally:
        EDITION.close()
